// Elzab ESC printers: the command parser (the virtual printer's side of the
// line), then the driver against fuzzed single-byte answers.
#include "fiscal/elzab_esc_driver.h"
#include "fiscal/framing_elzab_esc.h"
#include "fuzz/fiscal_harness.h"

using namespace vardum;
using namespace vardum::fiscal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace esc = framing::elzabesc;
  esc::Parser parser;
  for (std::size_t i = 0; i < size; ++i) {
    // A byte 0xFF stands for the station's pause between commands.
    if (data[i] == 0xFF) {
      parser.pauza();
      continue;
    }
    parser.feed(static_cast<char>(data[i]));
  }
  parser.pauza();
  fuzz::uruchomDrukarke(std::make_unique<TDrukarkaFiskalnaElzabESC>(),
                        {QByteArray(1, framing::ESC), QByteArray(), nullptr}, data, size);
  return 0;
}
