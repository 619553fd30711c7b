#pragma once

// Polish tax number (NIP) check: ten digits, the first nine weighed 6, 5, 7,
// 2, 3, 4, 5, 6, 7 and summed; the sum modulo 11 (a remainder of 10 counting
// as 0) must equal the tenth. One checksum, two ways of reading the text.

#include <string_view>

namespace vardum::util {

// Strict reading: digits and decimal separators of the text, trimmed, must
// be 10 characters, all of them digits (a separator makes it invalid).
bool NipValid(std::string_view text);
// Lenient reading, as the buyer's tax number dialog checks: every character
// other than a digit is ignored; exactly 10 digits must remain.
bool NipDigitsValid(std::string_view text);

}  // namespace vardum::util
