// Paytel terminals: frames, decryption, then the driver against fuzzed
// terminal messages.
#include "fuzz/paytel_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardum::fuzz::uruchomPaytel("PAYTEL", "PayTel_", data, size);
  return 0;
}
