/*
 * Tests parseNamedParams, which turns :NAME markers into ? placeholders and reports the marker
 * names. Markers are read only outside string literals, quoted identifiers and comments, and names
 * come back upper-cased. A repeated name appears once in names but once per use in markers.
 */
#include "db/named_params.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

struct Case {
  const char* in;
  const char* sql;
  std::vector<std::string> markers;
};

TEST(NamedParams, FoundOutsideLiteralsAndComments) {
  // An unterminated literal hides the rest of the text, and '::' is not a marker.
  const Case cases[] = {
      {"select * from T where ID = :ID", "select * from T where ID = ?", {"ID"}},
      {"update T set A = :a, B = :A where C = :c_1",
       "update T set A = ?, B = ? where C = ?",
       {"A", "A", "C_1"}},
      {"select ':X' from T where S = 'it''s :Y' and Z = :Z",
       "select ':X' from T where S = 'it''s :Y' and Z = ?",
       {"Z"}},
      {"select \"A:B\" from T where X = :X", "select \"A:B\" from T where X = ?", {"X"}},
      {"select 1 -- :NOT\nfrom T where X=:X", "select 1 -- :NOT\nfrom T where X=?", {"X"}},
      {"select /* :NOT */ 1 from T where X=:X", "select /* :NOT */ 1 from T where X=?", {"X"}},
      {"select 'unterminated :X", "select 'unterminated :X", {}},
      {"select a :: b", "select a :: b", {}},
  };
  for (const Case& c : cases) {
    const ParsedSql p = parseNamedParams(c.in);
    EXPECT_EQ(p.sql, c.sql) << c.in;
    EXPECT_EQ(p.markers, c.markers) << c.in;
  }
}

TEST(NamedParams, NameUsedTwiceIsOneParameter) {
  const ParsedSql p = parseNamedParams("select * from T where A = :ID or B = :id or C = :OTHER");
  // names keeps first-seen order and matches case-insensitively; markers has one entry per ?.
  EXPECT_EQ(p.names, (std::vector<std::string>{"ID", "OTHER"}));
  EXPECT_EQ(p.markers.size(), 3u);
}

}  // namespace
}  // namespace vardum::db
