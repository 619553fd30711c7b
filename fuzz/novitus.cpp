// Novitus printers: the model class read from an identification, then the
// driver against fuzzed answers (the Posnet Thermal frame).
#include "fiscal/novitus_driver.h"
#include "fiscal/transport.h"
#include "fuzz/fiscal_harness.h"

using namespace vardum;
using namespace vardum::fiscal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TDrukarkaFiskalnaNovitus::Klasa(zUrzadzenia(bytes));
  fuzz::uruchomDrukarke(std::make_unique<TDrukarkaFiskalnaNovitus>(),
                        {framing::thermalStart(), framing::thermalStop(), &framing::appendThermalCrc}, data,
                        size);
  return 0;
}
