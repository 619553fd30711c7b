/*
 * Tests value helpers and the wire conversions used for statement parameters: optional text and
 * references, conversions between Value kinds, scaled decimals, WIN1250 text and ISC dates.
 */
#include "db/db_error.h"
#include "db/statement_value.h"
#include "db/statement_wire.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

TEST(Values, OptionalTextTrimmedCutAndNullWhenEmpty) {
  struct Case {
    const char* in;
    std::size_t width;
    Value out;
  } cases[] = {
      {"  abc  ", 10, Value("abc")}, {"   ", 10, Value()},        {"", 4, Value()},
      {"abcdef", 4, Value("abcd")},  {"żółwik", 3, Value("żół")}, {" \t\r\n x", 1, Value("x")},
  };
  // Whitespace, including tab, CR and LF, is trimmed. The text is then cut to width characters,
  // not bytes, so 'żółwik' to 3 gives 'żół'; an empty result is null.
  for (const Case& c : cases) EXPECT_EQ(optText(c.in, c.width), c.out) << c.in;
}

TEST(Values, ReferencesBelowOneAreNull) {
  EXPECT_TRUE(optRef(0).isNull());
  EXPECT_TRUE(optRef(-5).isNull());
  EXPECT_EQ(optRef(1).toInt(), 1);
}

TEST(Values, ConversionsBetweenKinds) {
  // A comma is read as the decimal point; toInt returns its argument when the value is unreadable
  // or null.
  EXPECT_EQ(Value("12,5").toNumber(), 12.5L);
  EXPECT_EQ(Value("x").toInt(7), 7);
  EXPECT_EQ(Value().toInt(3), 3);
  // Trailing zeros are dropped.
  EXPECT_EQ(Value(12.30L).toString(), "12.3");
  EXPECT_EQ(Value(7).toString(), "7");
  EXPECT_EQ(Value("2024-05-06 07:08:09").toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  EXPECT_EQ(Value(QDate(2024, 5, 6)).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
  // A scalar has an empty array.
  EXPECT_TRUE(Value(5).array().empty());
}

TEST(Wire, ScaledDecimalsRoundOnTheWrittenDigits) {
  struct Case {
    long double v;
    int scale;
    std::int64_t out;
  } cases[] = {
      {1234.56L, -2, 123456},
      {0.285L, -2, 29},
      {-0.285L, -2, -29},
      {0.0001L, -4, 1},
      {-12.3456L, -4, -123456},
      {2.5L, 0, 3},
      {99999999999.99L, -2, 9999999999999},
      {0.004999L, -2, 0},
      {1.0L / 3.0L, -4, 3333},
  };
  // The value is multiplied by 10 to the -scale and rounded half away from zero on its decimal
  // digits. So 0.285 gives 29 although its binary value lies below 0.285, and -0.285 gives -29.
  for (const Case& c : cases) EXPECT_EQ(wire::toScaled(c.v, c.scale), c.out) << static_cast<double>(c.v);
  EXPECT_EQ(wire::fromScaled(123456, -2), 1234.56L);
  EXPECT_EQ(wire::fromScaled(-1, -4), -0.0001L);
  // 1e17 x 10^4 does not fit in 64 bits, so it throws.
  EXPECT_THROW(wire::toScaled(1e17L, -4), DbError);
}

TEST(Wire, TextOutsideWin1250IsAClearError) {
  EXPECT_EQ(wire::fromWire(wire::toWire("Zażółć")), "Zażółć");
  try {
    wire::toWire("Ceny w ¥ i 😀");
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("WIN1250"), std::string::npos);
  }
}

TEST(Wire, DatesCountFromTheIscEpoch) {
  // Dates count from 17 Nov 1858, which encodes as 0.
  EXPECT_EQ(wire::encodeDate(QDate(1858, 11, 17)), 0);
  EXPECT_EQ(wire::decodeDate(wire::encodeDate(QDate(2024, 2, 29))), QDate(2024, 2, 29));
  // Time counts tenths of a millisecond: 1.005 s is 10050.
  EXPECT_EQ(wire::encodeTime(QTime(0, 0, 1, 5)), 10050u);
}

}  // namespace
}  // namespace vardum::db
