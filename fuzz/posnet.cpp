// Posnet printers: the frame parser and checksum check of an answer, then
// the driver against fuzzed answers.
#include "fiscal/posnet_driver.h"
#include "fuzz/fiscal_harness.h"

using namespace vardum;
using namespace vardum::fiscal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The checksum check receives the body of every frame the parser finds in the raw input,
  // independently of the driver run below.
  fuzz::przejdzRamki(framing::FrameParser(framing::posnetStart(), framing::posnetStop()), bytes,
                     [](const QByteArray& body) { framing::checkPosnetBody(body); });
  fuzz::uruchomDrukarke(std::make_unique<TDrukarkaFiskalnaPosnetP>(),
                        {framing::posnetStart(), framing::posnetStop(), &framing::appendPosnetCrc}, data,
                        size, [](TDrukarkaFiskalna& d, std::uint8_t tryb) {
                          // Mode bit 1 sets online, while bit 0 still selects raw or framed
                          // answers. For example, mode 3 gives framed answers with online set.
                          static_cast<TDrukarkaFiskalnaPosnetP&>(d).online = (tryb & 2) != 0;
                        });
  return 0;
}
