/*
 * Tests the string helpers: VAT rate parsing, digit filters and padding, joining that skips empty
 * parts, HTML font tags and the Polish plural form. It also covers values hidden in tagged HTML
 * comments of a cell and the strict and lenient readings of a NIP number, several of them driven
 * by parameter tables.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include "util/nip.h"

namespace vardum::util {
namespace {

TEST(TextTest, VatRate) {
  EXPECT_EQ(VatRate("23"), 23);
  EXPECT_EQ(VatRate(" 8 "), 8);
  EXPECT_EQ(VatRate("zw"), 0);
  EXPECT_EQ(VatRate("np"), 0);
  // Only a whole number, blanks around it allowed, counts as a rate; a decimal rate, text such as
  // "zw" or empty input all yield 0.
  EXPECT_EQ(VatRate("5,5"), 0);
  EXPECT_EQ(VatRate(""), 0);
}

TEST(TextTest, FiltersPadsAndBlanks) {
  EXPECT_EQ(DigitsOnly("tel. 12-345 67,8"), "12345678");
  EXPECT_EQ(DigitsAndSeparator("12 345,67 zł"), "12345,67");
  EXPECT_EQ(PadLeftZeros("42", 5), "00042");
  // PadLeftZeros never cuts a longer value, while PadRight both pads and cuts to the width counted
  // in characters, not bytes: "Żur" gets two blanks to reach five, and "Żółw błotny" is cut after
  // four letters.
  EXPECT_EQ(PadLeftZeros("123456", 5), "123456");
  EXPECT_EQ(PadRight("Żur", 5), "Żur  ");
  EXPECT_EQ(PadRight("Żółw błotny", 4), "Żółw");
  EXPECT_EQ(CollapseBlanks("  Kawa   z   mlekiem  "), "Kawa z mlekiem");
}

TEST(TextTest, Join) {
  EXPECT_EQ(Join("a", ", ", "b"), "a, b");
  EXPECT_EQ(Join("", ", ", "b"), "b");
  EXPECT_EQ(Join("a", ", ", ""), "a");
  EXPECT_EQ(JoinList({"", "a", "", "b", ""}, ";"), "a;b");
}

TEST(TextTest, HtmlFont) {
  EXPECT_EQ(HtmlFont("x", "navy", 2), "<font color=\"navy\" size=\"2\">x</font>");
  EXPECT_EQ(HtmlFont("x", "red"), "<font color=\"red\">x</font>");
  // An empty colour or a missing size drops that attribute but keeps the blank before it, so the
  // expected tag text includes the double blank.
  EXPECT_EQ(HtmlFont("x", "", 3), "<font  size=\"3\">x</font>");
  EXPECT_EQ(HtmlFont("x"), "<font >x</font>");
}

struct PluralCase {
  long long n;
  const char* expected;
};

void PrintTo(const PluralCase& c, std::ostream* os) { *os << c.n; }

class PluralTest : public ::testing::TestWithParam<PluralCase> {};

// Besides the usual counts the table covers 0 and negatives, where -1 and -3 pick the same forms
// as 1 and 3.
TEST_P(PluralTest, PicksPolishForm) {
  EXPECT_EQ(PolishPlural(GetParam().n, "pozycja", "pozycje", "pozycji"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PluralTest,
                         ::testing::Values(PluralCase{1, "pozycja"}, PluralCase{2, "pozycje"},
                                           PluralCase{5, "pozycji"}, PluralCase{12, "pozycji"},
                                           PluralCase{22, "pozycje"}, PluralCase{25, "pozycji"},
                                           PluralCase{0, "pozycji"}, PluralCase{-1, "pozycja"},
                                           PluralCase{-3, "pozycje"}, PluralCase{11, "pozycji"},
                                           PluralCase{112, "pozycje"}, PluralCase{104, "pozycje"}));

TEST(TextTest, TaggedValues) {
  // The value after the tag name is read up to the closing bracket and trimmed, so " 12 " gives
  // 12.
  const std::string cell = "Kawa<!--ID: 12 ]--><!--KAUCJA:5]-->";
  EXPECT_EQ(TaggedValue(cell, "ID:"), "12");
  EXPECT_EQ(TaggedInteger(cell, "ID:"), 12);
  EXPECT_EQ(TaggedInteger(cell, "KAUCJA:"), 5);
  EXPECT_EQ(TaggedValue(cell, "BRAK:", "domyślna"), "domyślna");
  // A missing tag, an empty value or a non-number all give -1 from TaggedInteger, while
  // TaggedValue falls back to the default passed in.
  EXPECT_EQ(TaggedInteger(cell, "BRAK:"), -1);
  EXPECT_EQ(TaggedInteger("<!--ID:]-->", "ID:"), -1);
  EXPECT_EQ(TaggedInteger("<!--ID:abc]-->", "ID:"), -1);
  // The index of the first matching cell is returned, so the second cell holding 2 at index 2 is
  // not reported; no match gives -1.
  EXPECT_EQ(FindTagged({"a<!--ID:1]-->", "b<!--ID:2]-->", "c<!--ID:2]-->"}, "ID:", "2"), 1);
  EXPECT_EQ(FindTagged({"a<!--ID:1]-->"}, "ID:", "3"), -1);
}

struct NipCase {
  const char* text;
  bool valid;        // strict reading: a separator makes it invalid
  bool digitsValid;  // lenient reading: every non-digit ignored
};

void PrintTo(const NipCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NipTest : public ::testing::TestWithParam<NipCase> {};

TEST_P(NipTest, Checks) {
  EXPECT_EQ(NipValid(GetParam().text), GetParam().valid) << GetParam().text;
  EXPECT_EQ(NipDigitsValid(GetParam().text), GetParam().digitsValid) << GetParam().text;
}

// In "526,040828" the comma takes a digit's place, so even the lenient reading leaves only nine
// digits; in "5261,040828" it is extra, and dropping it leaves the valid ten digits.
INSTANTIATE_TEST_SUITE_P(
    Table, NipTest,
    ::testing::Values(NipCase{"5261040828", true, true},        // weighted sum 162, 162 mod 11 = 8
                      NipCase{"526-104-08-28", true, true},     // dashes dropped
                      NipCase{"PL 526 104 08 28", true, true},  // letters and blanks dropped
                      NipCase{"5261040827", false, false},      // wrong check digit
                      NipCase{"526104082", false, false},       // too short
                      NipCase{"52610408281", false, false},     // too long
                      NipCase{"526,040828", false, false},      // separator among the first nine
                      NipCase{"5261,040828", false, true},      // only the lenient reading drops it
                      NipCase{"1000000160", true, true},        // sum 54: remainder 10 counts as 0
                      NipCase{"1000000161", false, false}, NipCase{"", false, false}));

}  // namespace
}  // namespace vardum::util
