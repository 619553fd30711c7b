#include "util/nip.h"

#include "util/text.h"

namespace vardum::util {

bool NipValid(std::string_view text) {
  const std::string kept = Trim(DigitsAndSeparator(text));
  if (kept.size() != 10) return false;
  static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    if (kept[i] < '0' || kept[i] > '9') return false;
    sum += (kept[i] - '0') * kWeights[i];
  }
  int check = sum % 11;
  if (check == 10) check = 0;
  return kept[9] >= '0' && kept[9] <= '9' && kept[9] - '0' == check;
}

}  // namespace vardum::util
