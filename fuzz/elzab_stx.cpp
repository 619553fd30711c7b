// Elzab STX printers: the frame parser, the checksum check and the answer
// readers (status code, error text, status words), then the driver against
// fuzzed answers.
#include "fiscal/elzab_stx_driver.h"
#include "fiscal/framing_elzab_stx.h"
#include "fuzz/fiscal_harness.h"

using namespace vardum;
using namespace vardum::fiscal;

namespace {

void czytajOdpowiedz(const QByteArray& odp) {
  namespace stx = framing::elzabstx;
  stx::odpowiedzPoprawna(odp, 7);
  stx::kodStatusu(odp);
  stx::tekstBledu(odp, 7, stx::kodStatusu(odp));
  stx::slowoStatusu(odp, stx::markerSA2());
  stx::slowoStatusu(odp, stx::markerSA4());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  czytajOdpowiedz(bytes);
  fuzz::przejdzRamki(framing::FrameParser(framing::posnetStart(), framing::posnetStop()), bytes,
                     [](const QByteArray& body) {
                       framing::checkElzabStxBody(body);
                       czytajOdpowiedz(framing::posnetStart() + body + framing::posnetStop());
                     });
  fuzz::uruchomDrukarke(std::make_unique<TDrukarkaFiskalnaElzabSTX>(),
                        {framing::posnetStart(), framing::posnetStop(), &framing::appendElzabStxCrc}, data,
                        size);
  return 0;
}
