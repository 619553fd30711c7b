// PEP terminals: frames and the tag-length-value items of a message, then
// the dialogue of a payment against fuzzed terminal messages. The discovery
// broadcast is left out: the fuzzed terminal is "found" at once.
#include "terminals/pep.h"
#include "fuzz/terminal_harness.h"
#include "terminals/blad.h"
#include "terminals/ramki.h"

using namespace vardum;
using namespace vardum::terminals;

namespace {

class PepBezSzukania : public TSterownikPep {
 public:
  PepBezSzukania(Tterm_plat& t, TTransportTerminala& transport)
      : TSterownikPep(t, transport), t_(transport) {}
  void polacz() override { t_.polacz(TCel{}); }

 private:
  TTransportTerminala& t_;
};

void elementy(const QByteArray& bytes) {
  util::Tdane_dodatkowe_s<> lista;
  std::vector<std::pair<std::string, std::string>> kolejno;
  try {
    pep_czytaj_elementy(bytes.toStdString(), lista, &kolejno);
  } catch (const TBladTerminala&) {
    // "Nieprawidłowa długość." is the documented answer to a bad length.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  elementy(bytes);
  const TWynikRamki r = tnij_ramke(bytes);
  if (r.rodzaj == TWynikRamki::Ramka) elementy(r.wiadomosc);
  static const fuzz::ProtokolTerminala protokol{"PEP", &ramka_stx, {}, "TERM0001", {}};
  fuzz::uruchomTerminal(protokol, data, size,
                        [](Tterm_plat& t, TTransportTerminala& terminal, long double& kwota) {
                          PepBezSzukania sterownik(t, terminal);
                          return sterownik.realizuj(kwota);
                        });
  return 0;
}
