/*
 * Round-trips one row through a table with one column for each value kind: it is written and
 * committed in a write transaction, then read back through a read-only query, and each value is
 * compared with what was written.
 */
#include "db/connection.h"
#include "db/db_error.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testing::DatabaseTest;

class ConnectionTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Runs after the base fixture's SetUp, which provides the connection this statement uses.
    exec(
        "create table T (ID integer not null primary key, N2 numeric(18,2), N4 numeric(18,4), "
        "S varchar(20), C char(3), D date, TM time, TS timestamp, BT blob sub_type text, BB blob, DB double "
        "precision)");
  }
};

TEST_F(ConnectionTest, RoundTripsEveryValueKind) {
  auto tr = station().newTransaction(TxKind::Write);
  Statement ins(tr,
                "insert into T (ID, N2, N4, S, C, D, TM, TS, BT, BB, DB) values "
                "(:ID, :N2, :N4, :S, :C, :D, :TM, :TS, :BT, :BB, :DB)");
  // The name "id" is given in lower case against ":ID" in the text, so the lookup is expected to
  // ignore case.
  ins.setParam("id", 1);
  ins.setParam("N2", 1234567.89L);
  ins.setParam("N4", -0.0001L);
  ins.setParam("S", "Zażółć gęślą");
  ins.setParam("C", "T");
  ins.setParam("D", QDate(2024, 2, 29));
  ins.setParam("TM", QTime(23, 59, 58, 120));
  ins.setParam("TS", QDateTime(QDate(1999, 12, 31), QTime(1, 2, 3)));
  ins.setParam("BT", "Długi tekst ąę");
  // The length-given std::string keeps the zero byte; a plain C string would end at it.
  ins.setParam("BB", Bytes{std::string("\0\x01\xff", 3)});
  ins.setParam("DB", 2.5);
  ins.execute();
  EXPECT_EQ(ins.rowsAffected(), 1);
  // The read below uses a transaction of its own, so the row must be committed first.
  tr.commit();

  auto q = station().newQuery(TxKind::ReadOnly, "select * from T where ID = :ID");
  q.setParam("ID", 1);
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field("N2").toNumber(), 1234567.89L);
  EXPECT_EQ(q.field("N4").toNumber(), -0.0001L);
  EXPECT_EQ(q.field("S").toString(), "Zażółć gęślą");
  // A char(3) value comes back space-padded to its width: "T" reads as "T  ".
  EXPECT_EQ(q.field("C").toString(), "T  ");
  EXPECT_EQ(q.field("D").toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(q.field("TM").toTime(), QTime(23, 59, 58, 120));
  EXPECT_EQ(q.field("TS").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(1, 2, 3)));
  EXPECT_EQ(q.field("BT").toString(), "Długi tekst ąę");
  EXPECT_EQ(q.field("BB").toBytes().data, std::string("\0\x01\xff", 3));
  EXPECT_EQ(q.field("DB").toNumber(), 2.5L);
}

}  // namespace
}  // namespace vardum::db
