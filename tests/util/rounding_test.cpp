/*
 * R2 and ToGrosze round to grosze with the 0.5001-style tolerance: a value just below a half
 * rounds up, while a slightly larger gap rounds down. Other helpers are also covered: R4 to four
 * decimals, RoundStep to any step, CompareRounded comparing values after rounding, and
 * ToGroszeHalfEven, which sends halves to the even neighbour whatever the floating-point rounding
 * mode.
 */
#include "util/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace vardum::util {
namespace {

struct RoundCase {
  long double value;
  long long expectedSteps;  // result in whole steps
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << static_cast<double>(c.value); }

class R2Test : public ::testing::TestWithParam<RoundCase> {};

// One table checks both functions: R2 returns currency units and ToGrosze returns whole grosze.
TEST_P(R2Test, RoundsWithThe05001Rule) {
  const auto& c = GetParam();
  EXPECT_EQ(R2(c.value), static_cast<long double>(c.expectedSteps) / 100.0L) << static_cast<double>(c.value);
  EXPECT_EQ(ToGrosze(c.value), c.expectedSteps) << static_cast<double>(c.value);
}

// 2.3449995 gives 235, but 2.34495 and 2.344989 give 234, which shows how narrow the tolerance is.
// 1.005 and 0.285 round up despite their binary forms, and -0.0 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, R2Test,
                         ::testing::Values(RoundCase{2.345, 235}, RoundCase{-2.345, -235},
                                           RoundCase{2.34495, 234}, RoundCase{-2.34495, -234},
                                           RoundCase{2.3449995, 235}, RoundCase{-2.3449995, -235},
                                           RoundCase{2.3449, 234}, RoundCase{2.3449991, 235},
                                           RoundCase{2.344989, 234}, RoundCase{0.005, 1},
                                           RoundCase{-0.005, -1}, RoundCase{0.0049, 0}, RoundCase{0.0, 0},
                                           RoundCase{-0.0, 0}, RoundCase{1.005, 101}, RoundCase{0.285, 29},
                                           RoundCase{100.0, 10000}, RoundCase{19.999, 2000},
                                           RoundCase{-19.994, -1999}, RoundCase{12345678.125, 1234567813}));

TEST(RoundingTest, R4UsesFourDecimals) {
  EXPECT_EQ(R4(1.23455L), 1.2346L);
  EXPECT_EQ(R4(-1.23455L), -1.2346L);
  EXPECT_EQ(R4(1.2345449L), 1.2345L);
  EXPECT_EQ(R4(0.33333333L), 0.3333L);
}

TEST(RoundingTest, RoundStepWithOtherSteps) {
  // Results go to the nearest multiple of the step. 8 gives 10 and 7.4 gives 5 with step 5. -7.5
  // goes away from zero to -10, and 2.25 becomes 2.5 with step 0.5.
  EXPECT_EQ(RoundStep(8.0L, 5.0L), 10.0L);
  EXPECT_EQ(RoundStep(7.4L, 5.0L), 5.0L);
  EXPECT_EQ(RoundStep(-7.5L, 5.0L), -10.0L);
  EXPECT_EQ(RoundStep(2.25L, 0.5L), 2.5L);
}

struct CompareCase {
  long double a;
  long double b;
  int expected;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << static_cast<double>(c.a) << " vs " << static_cast<double>(c.b);
}

class CompareRoundedTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareRoundedTest, ComparesRoundedValues) {
  const auto& c = GetParam();
  // Both values are rounded to 0.01 and then compared, giving -1, 0 or 1. 0.999 rounds to 1.00, so
  // it equals 1.0. 0.1+0.2, which is not exactly 0.3 in binary, also compares equal.
  EXPECT_EQ(CompareRounded(0.01L, c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CompareRoundedTest,
                         ::testing::Values(CompareCase{2.345, 2.35, 0}, CompareCase{2.344, 2.35, -1},
                                           CompareCase{2.3449995, 2.35, 0}, CompareCase{-2.345, -2.35, 0},
                                           CompareCase{1.0, 0.999, 0}, CompareCase{1.01, 1.0, 1},
                                           CompareCase{-1.01, -1.0, -1}, CompareCase{0.1 + 0.2, 0.3, 0}));

}  // namespace
}  // namespace vardum::util

// Card window and terminal frames: halves go to the even neighbour, even
// when the caller left another rounding mode set.
TEST(ToGroszeHalfEven, HalvesGoToTheEvenNeighbour) {
  // 0.125 is 12.5 grosze and goes to 12. 0.375 goes to 38, 0.005 to 0 and 0.015 to 2.
  const struct {
    long double amount;
    long long grosze;
  } cases[] = {{0.125L, 12}, {0.375L, 38},  {12.5L, 1250},   {0.005L, 0},
               {0.015L, 2},  {47.5L, 4750}, {100.0L, 10000}, {-0.125L, -12}};
  // The caller's mode is saved here and restored at the end, so later tests run in the usual mode.
  const int mode = std::fegetround();
  for (const int m : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD}) {
    std::fesetround(m);
    for (const auto& c : cases)
      EXPECT_EQ(vardum::util::ToGroszeHalfEven(c.amount), c.grosze) << static_cast<double>(c.amount);
    // The function must leave the rounding mode exactly as it found it.
    EXPECT_EQ(std::fegetround(), m);
  }
  std::fesetround(mode);
}
