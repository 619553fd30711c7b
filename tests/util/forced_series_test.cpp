/*
 * WymuszonaSeria trims surrounding blanks and tabs, then keeps at most two characters, counting
 * multi-byte Polish letters as single characters.
 */
#include "util/forced_series.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

TEST(WymuszonaSeriaTest, TrimsThenTakesTwoCharacters) {
  const struct {
    const char* zapisany;
    const char* seria;
  } przypadki[] = {
      {"", ""}, {"   ", ""}, {" PA ", "PA"}, {"BXYZ", "BX"}, {"\tP", "P"}, {" ŻÓŁW", "ŻÓ"}, {"AŻB", "AŻ"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(WymuszonaSeria(p.zapisany), p.seria) << '"' << p.zapisany << '"';
}

}  // namespace
}  // namespace vardum::util
