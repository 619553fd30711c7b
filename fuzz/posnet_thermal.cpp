// Posnet Thermal printers: the frame parser and XOR checksum check of an
// answer, then the driver against fuzzed answers.
#include "fiscal/posnet_thermal_driver.h"
#include "fuzz/fiscal_harness.h"

using namespace vardum;
using namespace vardum::fiscal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  fuzz::przejdzRamki(framing::FrameParser(framing::thermalStart(), framing::thermalStop()), bytes,
                     [](const QByteArray& body) { framing::checkThermalBody(body); });
  fuzz::uruchomDrukarke(std::make_unique<TDrukarkaFiskalnaPosnetT>(),
                        {framing::thermalStart(), framing::thermalStop(), &framing::appendThermalCrc}, data,
                        size);
  return 0;
}
