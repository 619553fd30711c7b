// Prepared statements kept per attachment: reuse, two users of one text,
// renewal of the attachment, scripts that change the tables, the bound.
#include "db/connection.h"
#include "db/db_error.h"
#include "db/script_runner.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testing::DatabaseTest;

// Builds a two-row table T. nazwa runs one fixed parameterised text, so the cache sees the same
// SQL on every call, and answers "-" when no row matches.
class StatementCacheTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec("create table T (ID integer not null primary key, S varchar(20))");
    exec("insert into T values (1, 'jeden')");
    exec("insert into T values (2, 'dwa')");
  }
  // The cache belongs to the connection, so all transactions opened on it share its entries.
  StatementCache& cache() { return station().connection().statementCache(); }
  std::string nazwa(int id, Transaction& tr) {
    Statement st(tr, "select S from T where ID = :ID");
    st.setParam("ID", id);
    st.execute();
    return st.eof() ? std::string("-") : st.field(std::size_t{0}).toString();
  }
};

TEST_F(StatementCacheTest, ATextRunAgainReusesItsPreparedStatementWithNewValues) {
  // Starting from an empty cache, runs with IDs 1, 2 and 3 leave a single entry, showing the
  // values are rebound rather than prepared again.
  cache().clear();
  auto tr = station().newTransaction(TxKind::ReadOnly);
  EXPECT_EQ(nazwa(1, tr), "jeden");
  EXPECT_EQ(cache().size(), 1u);
  EXPECT_EQ(nazwa(2, tr), "dwa");
  EXPECT_EQ(nazwa(3, tr), "-");
  EXPECT_EQ(cache().size(), 1u);
  // Another transaction of the attachment runs the same prepared statement.
  auto zapis = station().newTransaction(TxKind::Write);
  Statement ins(zapis, "insert into T (ID, S) values (:ID, :S)");
  ins.setParam("ID", 3);
  ins.setParam("S", "trzy");
  ins.execute();
  zapis.commit();
  auto tr2 = station().newTransaction(TxKind::ReadOnly);
  EXPECT_EQ(nazwa(3, tr2), "trzy");
}

// The inner statement uses the same text while the outer one is still fetching. Pairs match row by
// row only if each statement keeps its own cursor. The second round repeats the check once the
// text is already cached.
TEST_F(StatementCacheTest, TwoStatementsOfOneTextAtOnceEachHaveTheirOwnCursor) {
  auto tr = station().newTransaction(TxKind::ReadOnly);
  const std::string sql = "select ID, S from T where ID >= :OD order by ID";
  for (int runda = 0; runda < 2; ++runda) {
    Statement zewn(tr, sql);
    zewn.setParam("OD", 1);
    zewn.execute();
    std::vector<std::string> pary;
    while (!zewn.eof()) {
      Statement wewn(tr, sql);
      wewn.setParam("OD", zewn.field("ID").toInt());
      wewn.execute();
      pary.push_back(zewn.field("S").toString() + "/" + wewn.field("S").toString());
      zewn.next();
    }
    EXPECT_EQ(pary, (std::vector<std::string>{"jeden/jeden", "dwa/dwa"}));
  }
}

TEST_F(StatementCacheTest, OneTextWithOtherParameterNamesBindsByItsOwnNames) {
  auto tr = station().newTransaction(TxKind::ReadOnly);
  Value v;
  // Both texts reach the server as "... where ID = ?".
  ASSERT_TRUE(station().oneValue("select S from T where ID = :ID", "ID", {Value(1)}, v, &tr));
  EXPECT_EQ(v.toString(), "jeden");
  ASSERT_TRUE(station().oneValue("select S from T where ID = :NR", "NR", {Value(2)}, v, &tr));
  EXPECT_EQ(v.toString(), "dwa");
  Statement st(tr, "select S from T where ID = :NR");
  // A statement binds by the names in its own text, so ID is unknown to the text that uses NR,
  // even though both reach the server as the same SQL.
  EXPECT_THROW(st.setParam("ID", 1), DbError);
}

TEST_F(StatementCacheTest, RenewedAttachmentPreparesAgain) {
  Value v;
  ASSERT_TRUE(station().oneValue("select S from T where ID = :ID", "ID", {Value(1)}, v));
  ASSERT_GT(cache().size(), 0u);
  auto tr = station().newTransaction(TxKind::ReadOnly);
  Statement trwaly(tr, "select S from T where ID = :ID");
  trwaly.setParam("ID", 2);
  trwaly.execute();
  const ConnectionParams p = station().connection().params();
  // Closing the connection empties the cache, while trwaly, prepared on the old attachment, stays
  // alive.
  station().connection().close();
  EXPECT_EQ(cache().size(), 0u);
  station().connection().open(p);
  // A statement of the closed attachment prepares again on the new one.
  auto tr2 = station().newTransaction(TxKind::ReadOnly);
  Statement nowy(tr2, "select S from T where ID = :ID");
  nowy.setParam("ID", 2);
  nowy.execute();
  EXPECT_EQ(nowy.field(std::size_t{0}).toString(), "dwa");
  ASSERT_TRUE(station().oneValue("select S from T where ID = :ID", "ID", {Value(1)}, v));
  EXPECT_EQ(v.toString(), "jeden");
}

// The same select * text gives three columns after the script adds N, so the kept statement does
// not keep its old column list.
TEST_F(StatementCacheTest, ScriptThatChangesATableIsSeenByTheNextRunOfAKeptText) {
  Value v;
  ASSERT_TRUE(station().oneValue("select * from T where ID = 1", "", {}, v));
  EXPECT_EQ(v.array().size(), 2u);
  db::runScript(station().connection(), "alter table T add N integer;\nupdate T set N = 7;");
  ASSERT_TRUE(station().oneValue("select * from T where ID = 1", "", {}, v));
  ASSERT_EQ(v.array().size(), 3u);
  EXPECT_EQ(v.array()[2].toInt(), 7);
}

TEST_F(StatementCacheTest, AFailedRunLeavesTheKeptStatementUsable) {
  auto tr = station().newTransaction(TxKind::Write);
  Statement ins(tr, "insert into T (ID, S) values (:ID, :S)");
  ins.setParam("ID", 1);
  ins.setParam("S", "znowu");
  // After a primary key violation, the same Statement object takes a new ID and inserts one row.
  EXPECT_THROW(ins.execute(), DbError);  // primary key
  ins.setParam("ID", 9);
  ins.execute();
  EXPECT_EQ(ins.rowsAffected(), 1);
}

TEST_F(StatementCacheTest, KeepsAtMostItsCapacity) {
  auto tr = station().newTransaction(TxKind::ReadOnly);
  // Running capacity + 20 distinct texts leaves exactly kDefaultCapacity entries, so older entries
  // are dropped as new ones arrive.
  for (std::size_t i = 0; i < StatementCache::kDefaultCapacity + 20; ++i) {
    Statement st(tr, "select " + std::to_string(i) + " from RDB$DATABASE");
    st.execute();
    EXPECT_EQ(st.field(std::size_t{0}).toInt(), static_cast<int>(i));
  }
  EXPECT_EQ(cache().size(), StatementCache::kDefaultCapacity);
}

}  // namespace
}  // namespace vardum::db
