/*
 * Tests splitScript, which cuts an SQL script into statements, each with its starting line.
 * Terminators inside literals and comments are ignored, and SET TERM changes the terminator. SET
 * SQL DIALECT, SET TERM and COMMIT WORK produce no statement. A second test checks that grantAllTo
 * refuses user names that are not plain identifiers.
 */
#include "db/script_runner.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

TEST(ScriptSplit, TerminatorsCommentsAndSetTerm) {
  const char* script =
      "-- header; with a semicolon\n"
      "SET SQL DIALECT 3;\n"
      "CREATE TABLE A (S VARCHAR(10) DEFAULT ';');\n"
      "/* block; comment */\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES ('x;y');\nEND^\n"
      "SET TERM ; ^\n"
      "COMMIT WORK;\n"
      "SET GENERATOR G TO 5;\n"
      "INSERT INTO A VALUES ('--not a comment')";
  const auto st = splitScript(script);
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].sql, "CREATE TABLE A (S VARCHAR(10) DEFAULT ';')");
  EXPECT_EQ(st[0].line, 3);
  EXPECT_EQ(st[1].sql, "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES ('x;y');\nEND");
  EXPECT_EQ(st[1].line, 6);
  EXPECT_EQ(st[2].sql, "SET GENERATOR G TO 5");
  // The last statement needs no terminator, and '--' inside a literal is not a comment.
  EXPECT_EQ(st[3].sql, "INSERT INTO A VALUES ('--not a comment')");
}

TEST(ScriptSplit, EmptyAndCommentOnlyScripts) {
  EXPECT_TRUE(splitScript("").empty());
  EXPECT_TRUE(splitScript("-- nothing\n/* at all */\n;\n").empty());
}

}  // namespace
}  // namespace vardum::db

namespace vardum::db {
namespace {

// The user name goes into GRANT statements: only a plain identifier passes.
TEST(GrantAllTo, RefusesANameThatIsNotAPlainIdentifier) {
  // Each name fails a different way: empty, a space, a statement tail, a leading digit, a double
  // quote, a single quote.
  Connection unused;
  for (const char* name : {"", "KASA BAR", "X to PUBLIC; --", "1KASA", "KASA\"", "K'A"})
    EXPECT_THROW(grantAllTo(unused, name), DbError) << name;
}

}  // namespace
}  // namespace vardum::db
