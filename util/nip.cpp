/*
 * Checks Polish tax numbers. The two public checks reduce the text to a ten-character candidate,
 * each with its own filter, and hand it to the same weighted modulo-11 checksum.
 */
#include "util/nip.h"

#include "util/text.h"

#include <algorithm>

namespace vardum::util {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `digits` holds exactly ten characters.
bool checksumMatches(std::string_view digits) {
  if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
  static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (digits[i] - '0') * kWeights[i];
  // Example: 123456789? gives 6+10+21+8+15+24+35+48+63 = 230, and 230 mod 11 = 10, so the tenth
  // digit must be 0.
  int check = sum % 11;
  if (check == 10) check = 0;
  return digits[9] - '0' == check;
}

}  // namespace

bool NipValid(std::string_view text) {
  // A decimal separator survives DigitsAndSeparator, so a text with one reaches checksumMatches
  // and fails its all-digits test.
  const std::string kept = Trim(DigitsAndSeparator(text));
  return kept.size() == 10 && checksumMatches(kept);
}

bool NipDigitsValid(std::string_view text) {
  const std::string digits = DigitsOnly(text);
  return digits.size() == 10 && checksumMatches(digits);
}

}  // namespace vardum::util
