/*
 * Number formatting uses a comma as the decimal separator and a blank between thousands, and
 * rounds halves away from zero. FormatQuantity drops trailing zeros after four decimals.
 * ParseNumber accepts a comma or a point and group separators, and returns nullopt for anything
 * else. Dates use dd/mm/yyyy.
 */
#include "util/formats.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

struct FormatCase {
  long double value;
  int decimals;
  bool thousands;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, UsesCommaAndBlank) {
  const auto& c = GetParam();
  EXPECT_EQ(FormatNumber(c.value, c.decimals, c.thousands), c.expected);
}

// -2.345 becomes "-2,35", so halves go away from zero. 2.3449995 also becomes "2,35" because it is
// within the rounding tolerance of the half.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberTest,
    ::testing::Values(FormatCase{1234.5, 2, false, "1234,50"},
                      FormatCase{1234567.891, 2, true, "1 234 567,89"}, FormatCase{-2.345, 2, false, "-2,35"},
                      FormatCase{2.3449995, 2, false, "2,35"}, FormatCase{0.004, 2, false, "0,00"},
                      FormatCase{999, 0, true, "999"}, FormatCase{-1000, 0, true, "-1 000"},
                      FormatCase{1.23456, 4, false, "1,2346"}));

TEST(FormatsTest, QuantityDropsTrailingZeros) {
  EXPECT_EQ(FormatQuantity(1.5L), "1,5");
  EXPECT_EQ(FormatQuantity(2.0L), "2");
  EXPECT_EQ(FormatQuantity(0.12345L), "0,1235");
  // -0.00001 rounds to zero and is shown without a minus sign.
  EXPECT_EQ(FormatQuantity(-0.00001L), "0");
}

TEST(FormatsTest, ParseNumber) {
  EXPECT_EQ(ParseNumber("1 234,50"), 1234.5L);
  EXPECT_EQ(ParseNumber("1234.5"), 1234.5L);
  EXPECT_EQ(ParseNumber("-0,25"), -0.25L);
  // "\xC2\xA0" is the UTF-8 no-break space, which is accepted as a thousands separator like an
  // ordinary blank.
  EXPECT_EQ(ParseNumber("1\xC2\xA0"
                        "000"),
            1000.0L);
  EXPECT_EQ(ParseNumber("abc"), std::nullopt);
  EXPECT_EQ(ParseNumber("1,2,3"), std::nullopt);
  EXPECT_EQ(ParseNumber(""), std::nullopt);
  EXPECT_EQ(ParseNumber("-"), std::nullopt);
}

TEST(FormatsTest, Dates) {
  EXPECT_EQ(FormatDate(QDate(2024, 3, 7)), "07/03/2024");
  EXPECT_EQ(ParseDate("07/03/2024"), QDate(2024, 3, 7));
  // Dots and single-digit day and month are accepted. A day that does not exist, such as 31
  // February, gives nullopt.
  EXPECT_EQ(ParseDate("7.3.2024"), QDate(2024, 3, 7));
  EXPECT_EQ(ParseDate("31/02/2024"), std::nullopt);
}

}  // namespace
}  // namespace vardum::util
