#pragma once

#include <string_view>

namespace vardum::util {

// Polish tax number check: digits and decimal separators of the text, trimmed,
// must be 10 characters; the first nine digits times 6, 5, 7, 2, 3, 4, 5, 6, 7
// summed modulo 11 (a remainder of 10 counts as 0) must equal the tenth.
bool NipValid(std::string_view text);

}  // namespace vardum::util
