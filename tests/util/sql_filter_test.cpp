/*
 * SqlListFilter builds a condition on one column. Integer IDs go into in-lists of at most 251
 * values, joined by "or" in parentheses. Text values are trimmed, blank ones dropped, and quotes
 * doubled. Values with '%' become like terms when like is on, with the in-list first. An empty
 * result gives "1=0". With quoting off, a value that is not an integer throws.
 */
#include "util/sql_filter.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

// Builds the expected in-list text for a run of numbers, comma-separated without blanks.
std::string inList(const std::string& column, int from, int to) {
  std::string s = column + " in (";
  for (int i = from; i <= to; ++i) s += (i > from ? "," : "") + std::to_string(i);
  return s + ")";
}

TEST(SqlFilterTest, SixHundredIntegersMakeThreeInLists) {
  std::vector<long long> ids;
  for (int i = 1; i <= 600; ++i) ids.push_back(i);
  // 600 values split as 251 + 251 + 98.
  EXPECT_EQ(SqlListFilter("ID", ids), "(" + inList("ID", 1, 251) + " or " + inList("ID", 252, 502) + " or " +
                                          inList("ID", 503, 600) + ")");
}

TEST(SqlFilterTest, ExactlyTwoHundredFiftyOneStayInOneList) {
  std::vector<long long> ids;
  for (int i = 1; i <= 251; ++i) ids.push_back(i);
  EXPECT_EQ(SqlListFilter("ID", ids), "(" + inList("ID", 1, 251) + ")");
}

struct FilterCase {
  std::vector<std::string> values;
  bool like;
  bool quote;
  std::string expected;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.expected; }

class SqlFilterTableTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SqlFilterTableTest, BuildsCondition) {
  const auto& c = GetParam();
  EXPECT_EQ(SqlListFilter("KOD", c.values, c.like, c.quote), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SqlFilterTableTest,
    ::testing::Values(FilterCase{{}, true, true, "1=0"}, FilterCase{{" ", ""}, true, true, "1=0"},
                      FilterCase{{"AB%", "XY"}, true, true, "(KOD in ('XY') or KOD like 'AB%')"},
                      FilterCase{{"AB%", "C%"}, true, true, "(KOD like 'AB%' or KOD like 'C%')"},
                      FilterCase{{"AB%"}, false, true, "(KOD in ('AB%'))"},
                      FilterCase{{" O'Hara ", "x'%"}, true, true, "(KOD in ('O''Hara') or KOD like 'x''%')"},
                      FilterCase{{"1", " 2 ", "-3"}, false, false, "(KOD in (1,2,-3))"}));

TEST(SqlFilterTest, UnquotedTextIsRefused) {
  // "1) or (1=1" is not an integer, so unquoted mode throws invalid_argument instead of placing it
  // in the condition.
  EXPECT_THROW(SqlListFilter("ID", {"1", "1) or (1=1"}, false, false), std::invalid_argument);
}

}  // namespace
}  // namespace vardum::util
