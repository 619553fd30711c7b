// Polcard terminals: the field and transaction-data readers, then the
// driver against fuzzed terminal messages.
#include "fuzz/terminal_harness.h"
#include "terminals/ramki.h"

using namespace vardum;
using namespace vardum::terminals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string tekst(reinterpret_cast<const char*>(data), size);
  polcard_tlv(tekst);
  std::string reszta = tekst;
  for (int w : {1, 2, 3, 7, 12, 0, -1}) polcard_pole(reszta, w);
  std::string wiadomosc = tekst;
  polcard_kod(wiadomosc, "|2810000|");
  static const fuzz::ProtokolTerminala protokol{
      "POLCARD", [](const QByteArray& b) { return polcard_ramka(b.toStdString()); }, {}, "", {}};
  fuzz::uruchomTerminal(protokol, data, size);
  return 0;
}
