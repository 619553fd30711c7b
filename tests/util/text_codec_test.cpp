/*
 * Checks the conversions between UTF-8 and the single-byte code pages Windows-1250, ISO 8859-2 and
 * US-ASCII. It pins fixed byte strings for the Polish letters and round-trips every byte each code
 * page defines. It also checks that undefined bytes decode to the replacement character, and that
 * of the two encoders the strict one throws EncodingError while the lossy one writes '?' for what
 * does not fit.
 */
#include "util/text_codec.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

const std::string kPolish = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";

TEST(TextCodecTest, PolishLettersInWindows1250) {
  const std::string bytes = toCp1250("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
  EXPECT_EQ(bytes, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
  EXPECT_EQ(fromCp1250(bytes), "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(TextCodecTest, PolishLettersInIso8859_2) {
  const std::string bytes = fromUtf8("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", CodePage::Iso8859_2);
  EXPECT_EQ(bytes, "\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF \xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF");
  EXPECT_EQ(toUtf8(bytes, CodePage::Iso8859_2), "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
}

TEST(TextCodecTest, EveryDefinedByteRoundTrips) {
  for (const CodePage cp : {CodePage::Windows1250, CodePage::Iso8859_2, CodePage::UsAscii}) {
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const std::string utf8 = toUtf8(byte, cp);
      // A byte that decodes to the replacement sequence has no character in that code page, so it
      // cannot come back as itself and is skipped; every other byte must survive the trip
      // unchanged.
      if (utf8 == "\xEF\xBF\xBD") continue;  // undefined in this code page
      EXPECT_EQ(fromUtf8(utf8, cp), byte) << "code page " << static_cast<int>(cp) << " byte " << b;
    }
  }
}

TEST(TextCodecTest, UndefinedBytesBecomeReplacementCharacter) {
  EXPECT_EQ(toUtf8("\x81", CodePage::Windows1250), "\xEF\xBF\xBD");
  EXPECT_EQ(toUtf8("a\xE9", CodePage::UsAscii), "a\xEF\xBF\xBD");
  EXPECT_EQ(toUtf8("\x80", CodePage::Windows1250), "€");
}

struct StrictCase {
  const char* utf8;
  CodePage cp;
};

void PrintTo(const StrictCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.utf8)) << " cp" << static_cast<int>(c.cp);
}

class StrictErrorTest : public ::testing::TestWithParam<StrictCase> {};

// Each table row is text the strict encoder must refuse, either a character absent from the target
// page or malformed UTF-8; the lossy encoder must then put at least one '?' in its output instead
// of failing.
TEST_P(StrictErrorTest, StrictThrowsLossyReplaces) {
  const auto& c = GetParam();
  EXPECT_THROW(fromUtf8(c.utf8, c.cp), EncodingError);
  const std::string lossy = fromUtf8Lossy(c.utf8, c.cp);
  EXPECT_NE(lossy.find('?'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, StrictErrorTest,
                         ::testing::Values(StrictCase{"€", CodePage::Iso8859_2},       // only in Windows-1250
                                           StrictCase{"ą", CodePage::UsAscii},         // no letters above 127
                                           StrictCase{"日本", CodePage::Windows1250},  // outside every table
                                           StrictCase{"a\xC3", CodePage::Windows1250},  // truncated sequence
                                           StrictCase{"\xC0\xAF", CodePage::Windows1250},  // overlong form
                                           StrictCase{"\xED\xA0\x80", CodePage::Iso8859_2}));  // surrogate

TEST(TextCodecTest, LossyKeepsWhatFits) {
  // ASCII characters pass through and each character the page lacks becomes a single '?', so the
  // two Polish letters give two question marks.
  EXPECT_EQ(fromUtf8Lossy("Cena 5€ ąż", CodePage::UsAscii), "Cena 5? ??");
  // Text that fits the page entirely comes out of the lossy encoder exactly as the strict
  // Windows-1250 encoder writes it.
  EXPECT_EQ(fromUtf8Lossy(kPolish, CodePage::Windows1250), toCp1250(kPolish));
}

}  // namespace
}  // namespace vardum::util
