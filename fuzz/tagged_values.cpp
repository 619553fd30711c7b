// Tagged values of grid cells ("<!--ID:12]-->"): the first byte splits the
// input into the tag and the text.
#include "util/text.h"

#include <string>
#include <vector>

using namespace vardum::util;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string wejscie(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t podzial = data[0] < wejscie.size() ? data[0] : wejscie.size();
  const std::string tag = wejscie.substr(0, podzial);
  const std::string tekst = wejscie.substr(podzial);
  TaggedValue(tekst, tag, "brak");
  TaggedInteger(tekst, tag);
  TaggedValue(tekst, "<!--ID:");
  TaggedInteger(tekst, "<!--ID:");
  FindTagged({tekst, wejscie}, tag, TaggedValue(wejscie, tag));
  Utf8Length(tekst);
  Trim(tekst);
  CollapseBlanks(tekst);
  return 0;
}
