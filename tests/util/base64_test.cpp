/*
 * Covers Base64Encode and Base64Decode. Encoding pads with '=', and an optional line length puts
 * CRLF between lines but not after the last one. Decoding skips blanks and line breaks and
 * reverses encoding for all 256 byte values. Bad length, stray characters and misplaced padding
 * throw Base64Error with a Polish message.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

TEST(Base64Test, EncodesWithPaddingAndLines) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode("foobar", 4), "Zm9v\r\nYmFy");  // no line break at the end
  EXPECT_EQ(Base64Encode("foobarx", 4), "Zm9v\r\nYmFy\r\neA==");
}

TEST(Base64Test, DecodeRoundTripsAndIgnoresBlanks) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // A line length of 76 adds CRLF pairs, which the decoder has to skip to get the bytes back.
  EXPECT_EQ(Base64Decode(Base64Encode(bytes, 76)), bytes);
  // One '=' after "YmE" leaves two bytes, so the result is "fooba".
  EXPECT_EQ(Base64Decode(" Zm9v\r\n\tYmE= "), "fooba");
  EXPECT_EQ(Base64Decode("Zg=="), "f");
}

struct ErrorCase {
  const char* text;
  const char* message;
};

// Prints only the input, so a failing case in the table shows which text it was.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class Base64ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Base64ErrorTest, RefusesWithPolishMessage) {
  try {
    Base64Decode(GetParam().text);
    FAIL() << "no error for " << GetParam().text;
  } catch (const Base64Error& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// "Zm 9\nvY" has five characters once blanks are dropped, so the length is checked after skipping
// them. '=' is refused as a character when it comes too early ("Z===") or has data after it
// ("Zg==Zm9v").
INSTANTIATE_TEST_SUITE_P(Table, Base64ErrorTest,
                         ::testing::Values(ErrorCase{"Zm9vY", "Nieprawidłowa długość danych wejściowych."},
                                           ErrorCase{"Zm 9\nvY", "Nieprawidłowa długość danych wejściowych."},
                                           ErrorCase{"Zm9*", "Nieprawidłowy znak '*'."},
                                           ErrorCase{"Zm9ż", "Nieprawidłowy znak 'ż'."},
                                           ErrorCase{"Z===", "Nieprawidłowy znak '='."},
                                           ErrorCase{"Zg==Zm9v", "Nieprawidłowy znak '='."}));

}  // namespace
}  // namespace vardum::util
