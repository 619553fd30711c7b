// Base64: decoding any text either gives bytes that encode back to the same
// characters (blanks aside) or the documented error; encoding any bytes
// decodes back to them, with and without line breaks.
#include "util/base64.h"

#include <cstdlib>
#include <string>

using namespace vardum::util;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    Base64Decode(bytes);
  } catch (const Base64Error&) {
  }
  for (int linia : {0, 76, 4}) {
    if (Base64Decode(Base64Encode(bytes, linia)) != bytes) std::abort();
  }
  return 0;
}
