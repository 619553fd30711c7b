/*
 * Integration tests for the TDM1 station against a real test database: one-value lookups,
 * transaction kinds, savepoints, buffered queries, parameter binding, connection renewal,
 * server-time caching, background-thread waiting and the lost-connection handler. Each test starts
 * with table T and the fixture's two rows. Tests that need control over time, process exit or
 * shown messages build their station from FakeWorld hooks. With those hooks the clock moves only
 * when the test adds to it, and an exit is recorded, never performed. After each oneValue call the
 * tests read the per-thread error text through TDM1::lastError.
 */
#include "db/connection.h"
#include "db/db_error.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace vardum::db {
namespace {

// Keeps every text the station asks to show, in order, so tests can check the only message or the
// last one.
class RecordingSink : public MessageSink {
 public:
  void showMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// A station whose clock, process exit and messages the test controls.
struct FakeWorld {
  // Fake millisecond clock read by tickMs. It is atomic because a worker thread may read it while
  // the test thread adds to it.
  std::atomic<std::uint64_t> now{1000};
  // -1 means exitProcess has not been called; tests set it back to -1 before each check that
  // expects an exit.
  int exitStatus = -1;
  // Value returned by backgroundTasks; the renewal test shows that 1 keeps tick from renewing.
  int background = 0;
  bool stopping = false;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  // Each hook captures this, so the FakeWorld must outlive the station built from these hooks.
  // Every test declares it before the station, so it is destroyed after the station.
  Tdm1Hooks hooks() {
    Tdm1Hooks h;
    h.tickMs = [this] { return now.load(); };
    h.exitProcess = [this](int s) { exitStatus = s; };
    h.backgroundTasks = [this] { return background; };
    h.terminating = [this] { return stopping; };
    // Termination requests are ignored here; the start-up test swaps in its own lambda to see the
    // call.
    h.requestTermination = [] {};
    h.messages = sink;
    return h;
  }
};

class Tdm1Test : public testing::DatabaseTest {
 protected:
  // Row 1 has every column filled and row 2 has nulls, so lookups can check both values and null
  // handling.
  void SetUp() override {
    DatabaseTest::SetUp();
    exec(
        "create table T (ID integer not null primary key, NAZWA varchar(10), KWOTA numeric(18,2), D "
        "timestamp)");
    exec("insert into T values (1, 'jeden', 10.50, '2024-01-02 03:04:05')");
    exec("insert into T values (2, 'dwa', null, null)");
  }
};

TEST_F(Tdm1Test, OneValueResults) {
  Value v;
  // One result column gives a scalar value, not a one-element array.
  EXPECT_TRUE(station().oneValue("select NAZWA from T where ID = :ID", "ID", {Value(1)}, v));
  EXPECT_EQ(v.toString(), "jeden");

  // Two columns give an array in column order; index 1 is KWOTA, and 10.50 reads back as 10.5.
  EXPECT_TRUE(station().oneValue("select NAZWA, KWOTA from T where ID = :ID", "ID", {Value(1)}, v));
  ASSERT_EQ(v.array().size(), 2u);
  EXPECT_EQ(v.array()[1].toNumber(), 10.5L);

  // No row: false, and two columns give an empty two-element array.
  EXPECT_FALSE(station().oneValue("select NAZWA, KWOTA from T where ID = :ID", "ID", {Value(99)}, v));
  ASSERT_EQ(v.kind(), Value::Kind::Array);
  EXPECT_EQ(v.array().size(), 2u);
  EXPECT_TRUE(v.array()[0].isNull() && v.array()[1].isNull());

  // The trailing argument is the value written when no row is found; the call still returns false.
  EXPECT_FALSE(station().oneValue("select NAZWA from T where ID = :ID", "ID", {Value(99)}, v, Value("brak")));
  EXPECT_EQ(v.toString(), "brak");

  // No result columns: the affected rows.
  EXPECT_TRUE(
      station().oneValue("update T set NAZWA = :N where ID > :ID", " N ; ID ", {Value("x"), Value(0)}, v));
  EXPECT_EQ(v.toInt(), 2);
  // A successful call leaves the per-thread error text empty.
  EXPECT_EQ(TDM1::lastError(), "");
}

TEST_F(Tdm1Test, OneValueBindingRules) {
  Value v;
  // An empty string to a nullable parameter is null; a text to a timestamp
  // parameter is a date-time; surplus names or values are ignored.
  EXPECT_TRUE(station().oneValue("update T set NAZWA = :N, D = :D where ID = :ID", "N;D;ID;EXTRA",
                                 {Value(""), Value("2023-12-31 23:59:00"), Value(1)}, v));
  // Empty names and no values, for a statement without parameters.
  EXPECT_TRUE(station().oneValue("select NAZWA, D from T where ID = 1", "", {}, v));
  EXPECT_TRUE(v.array()[0].isNull());
  EXPECT_EQ(v.array()[1].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59)));
}

TEST_F(Tdm1Test, OneValueErrorsAreQuietAndPerThread) {
  Value v;
  // The error comes back as false rather than a throw, and the server's message naming the unknown
  // column is kept for lastError.
  EXPECT_FALSE(station().oneValue("select NIEMA from T", "", {}, v));
  const std::string err = TDM1::lastError();
  EXPECT_NE(err.find("NIEMA"), std::string::npos);
  std::string other = "unset";
  // A fresh thread has its own error text, still empty.
  std::thread([&] { other = TDM1::lastError(); }).join();
  EXPECT_EQ(other, "");
  // RDB$DATABASE holds one row, so this succeeds and clears the error set above.
  EXPECT_TRUE(station().oneValue("select 1 from RDB$DATABASE", "", {}, v));
  EXPECT_EQ(TDM1::lastError(), "");
}

TEST_F(Tdm1Test, SelectInCapitalsRunsReadOnly) {
  // The procedure writes, so selecting from it can only work in a transaction that allows writes.
  exec(
      "create procedure ZAPIS returns (R integer) as begin update T set NAZWA = 'p' where ID = 1; R = 1; "
      "suspend; end");
  Value v;
  // A text starting with SELECT in capitals still counts as a select and runs read-only, so the
  // update inside the procedure is refused.
  EXPECT_FALSE(station().oneValue("SELECT R FROM ZAPIS", "", {}, v));
  EXPECT_NE(TDM1::lastError().find("read-only"), std::string::npos);
  // Not a "select " text: kind 0, committed.
  EXPECT_TRUE(station().oneValue("execute procedure ZAPIS", "", {}, v));
}

TEST_F(Tdm1Test, KindsAndDefaultActions) {
  Value v;
  {
    // Destroying this Write transaction without a commit rolls back, as the unchanged 'jeden'
    // below shows.
    auto tr = station().newTransaction(TxKind::Write);
    tr.executeImmediate("update T set NAZWA = 'zmiana' where ID = 1");
  }  // kind 0 rolls back
  station().oneValue("select NAZWA from T where ID = 1", "", {}, v);
  EXPECT_EQ(v.toString(), "jeden");
  {
    auto tr = station().newTransaction(TxKind::ReadOnly);
    // A refused statement throws DbError but leaves the transaction usable.
    EXPECT_THROW(tr.executeImmediate("update T set NAZWA = 'x' where ID = 1"), DbError);
    EXPECT_TRUE(tr.active());
  }  // kind 4 commits (nothing to see, but no error either)
  {
    auto tr = station().newTransaction(TxKind::Write);
    tr.executeImmediate("update T set NAZWA = 'a' where ID = 1");
    // commitRetaining keeps 'a' and leaves the transaction active. The later rollbackRetaining
    // undoes only 'b', so 'a' is read back after the scope ends.
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    tr.executeImmediate("update T set NAZWA = 'b' where ID = 1");
    tr.rollbackRetaining();
    EXPECT_TRUE(tr.active());
  }
  station().oneValue("select NAZWA from T where ID = 1", "", {}, v);
  EXPECT_EQ(v.toString(), "a");
  // Every transaction created above has been destroyed, so none is still counted.
  EXPECT_EQ(station().connection().activeTransactions(), 0);
  // 5 is refused with DbError, while 4 converts to ReadOnly.
  EXPECT_THROW(txKindFromInt(5), DbError);
  EXPECT_EQ(txKindFromInt(4), TxKind::ReadOnly);
}

TEST_F(Tdm1Test, ConcurrencyKindSeesASnapshotAndNowaitConflicts) {
  // A second station, so its snapshot is apart from the connection that exec writes through.
  auto other = openStation();
  auto snap = other->newTransaction(TxKind::Concurrency);
  Query q(snap, "select NAZWA from T where ID = 1");
  // Opening the query starts the snapshot before the update below.
  q.open();
  exec("update T set NAZWA = 'nowa' where ID = 1");
  // Reopening inside the same snapshot still reads the value from before exec's update.
  q.open();
  EXPECT_EQ(q.field("NAZWA").toString(), "jeden");
  // Writing the row changed after the snapshot: an update conflict at once.
  try {
    // The row changed after the snapshot began, so the write fails at once with LockConflict
    // instead of waiting.
    snap.executeImmediate("update T set NAZWA = 'moja' where ID = 1");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::LockConflict);
  }
}

TEST_F(Tdm1Test, Savepoints) {
  auto tr = station().newTransaction(TxKind::Write);
  EXPECT_TRUE(station().savepoint(tr, "SP1"));
  tr.executeImmediate("delete from T");
  station().rollbackToSavepoint(tr, "SP1");
  Value v;
  // Passing &tr reads inside the open transaction, so the count shows the rollback to SP1 and not
  // committed data.
  station().oneValue("select count(*) from T", "", {}, v, &tr);
  EXPECT_EQ(v.toInt(), 2);
  // A name with a space gives false, while an empty name throws with the message checked below.
  EXPECT_FALSE(station().savepoint(tr, "bad name"));
  try {
    station().savepoint(tr, "");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "No savepoint name !");
  }
  EXPECT_THROW(station().rollbackToSavepoint(tr, ""), DbError);
}

TEST_F(Tdm1Test, BufferedQueryScrolls) {
  // The rows are buffered, so the cursor can move back as well as forward.
  auto q = station().newQuery(TxKind::ReadOnly, "select ID from T order by ID");
  q.open();
  EXPECT_EQ(q.recordCount(), 2);
  // Record numbers start at 1, and right after open the cursor is on record 1 and at bof.
  EXPECT_EQ(q.recNo(), 1);
  EXPECT_TRUE(q.bof());
  q.next();
  EXPECT_EQ(q.field("ID").toInt(), 2);
  // Moving past the last row sets eof but leaves recNo at 2.
  q.next();
  EXPECT_TRUE(q.eof());
  EXPECT_EQ(q.recNo(), 2);
  q.prior();
  EXPECT_EQ(q.field(std::size_t{0}).toInt(), 1);
  q.last();
  EXPECT_EQ(q.recNo(), 2);
  EXPECT_TRUE(q.moveTo(1));
  // Field names match without regard to case; an unknown name throws.
  EXPECT_EQ(q.field("id").toInt(), 1);
  EXPECT_THROW(q.field("NIEMA"), DbError);
  // setSql followed by open reuses the same query object for a new text.
  q.setSql("select ID from T where ID < 0");
  q.open();
  EXPECT_TRUE(q.isEmpty());
  EXPECT_TRUE(q.eof());
  // An empty result has recNo 0, and its fields read as null instead of throwing.
  EXPECT_EQ(q.recNo(), 0);
  EXPECT_TRUE(q.field("ID").isNull());
}

TEST_F(Tdm1Test, UnknownParameterAndUnencodableTextAreErrors) {
  auto st = station().newStatement(TxKind::Write, "update T set NAZWA = :N where ID = 1");
  // An unknown parameter name throws at once, before execution.
  EXPECT_THROW(st.setParam("X", 1), DbError);
  st.setParam("N", "€ ok");  // the euro sign is in WIN1250
  st.execute();
  // A character with no WIN1250 code is only caught at execute, where it throws.
  st.setParam("N", "木");
  EXPECT_THROW(st.execute(), DbError);
  // The text is 14 characters against NAZWA's 10.
  st.setParam("N", "za długi tekst");
  EXPECT_THROW(st.execute(), DbError);  // the server refuses, nothing is cut silently
}

TEST_F(Tdm1Test, RenewalAfterFifteenMinutesWhenIdle) {
  FakeWorld w;
  // Station on the fake clock; generation changes each time the connection is renewed.
  auto dm = openStation("AA", w.hooks());
  const unsigned gen = dm->connection().generation();
  auto before = dm->newQuery(TxKind::ReadOnly, "select count(*) as N from T");
  before.open();
  // Committing this query's transaction keeps it from counting as active, so only held blocks
  // renewal below.
  before.transaction().commit();
  auto held = dm->newTransaction(TxKind::ReadOnly);
  // One millisecond short of the interval: no renewal.
  w.now += TDM1::kRenewalIntervalMs - 1;
  dm->tick();
  EXPECT_EQ(dm->connection().generation(), gen);
  w.now += 10 * 60 * 1000;  // long past, but a transaction is active
  dm->tick();
  EXPECT_EQ(dm->connection().generation(), gen);
  held.commit();
  // With no transaction held, a running background task still postpones renewal.
  w.background = 1;
  dm->tick();
  EXPECT_EQ(dm->connection().generation(), gen);
  w.background = 0;
  dm->tick();  // first idle tick renews
  const unsigned renewed = dm->connection().generation();
  EXPECT_NE(renewed, gen);
  // The renewal stamps the current fake time, so the next tick counts the interval afresh and does
  // nothing.
  EXPECT_EQ(dm->lastConnectTick(), w.now.load());
  dm->tick();
  EXPECT_EQ(dm->connection().generation(), renewed);
  // Statements prepared before the renewal still work.
  before.open();
  // The query prepared before renewal reads again on the new connection, and T still has 2 rows.
  EXPECT_EQ(before.field("N").toInt(), 2);
  Value v;
  EXPECT_TRUE(dm->oneValue("select count(*) from T", "", {}, v));
  // No exit was requested at any point.
  EXPECT_EQ(w.exitStatus, -1);
}

TEST_F(Tdm1Test, FailedRenewalEndsTheProcess) {
  // Deleting the database file can only be arranged when the database is a local file.
  if (database().onServer()) GTEST_SKIP() << "works on an embedded file";
  // A station on its own copy of the database, whose file then disappears.
  const std::string copy = database().params().database + ".kopia";
  std::filesystem::copy_file(database().params().database, copy);
  FakeWorld w;
  // Built directly, not through openStation, so that it can open the copy.
  auto dm = std::make_unique<TDM1>(w.hooks());
  ConnectionParams p = database().params();
  p.database = copy;
  ASSERT_TRUE(dm->open(p));
  std::filesystem::remove(copy);
  // A full interval with no transaction or background task makes tick reconnect, and that fails on
  // the removed file.
  w.now += TDM1::kRenewalIntervalMs;
  dm->tick();
  // The failed reconnect records the lost-connection status and shows the disconnection message.
  EXPECT_EQ(w.exitStatus, kExitConnectionLost);
  ASSERT_FALSE(w.sink->shown.empty());
  EXPECT_EQ(w.sink->shown.back(), kMsgDisconnected);
}

TEST_F(Tdm1Test, StartUpFailureShowsTheMessage) {
  FakeWorld w;
  bool terminationRequested = false;
  Tdm1Hooks h = w.hooks();
  // Replaces the no-op hook to observe that a failed open asks for termination.
  h.requestTermination = [&] { terminationRequested = true; };
  TDM1 dm(h);
  // The path cannot exist, so open fails and returns false.
  EXPECT_FALSE(dm.open({"/nonexistent/folder/x.fdb", "SYSDBA", ""}));
  EXPECT_TRUE(terminationRequested);
  ASSERT_EQ(w.sink->shown.size(), 1u);
  EXPECT_EQ(w.sink->shown[0], kMsgCannotConnect);
}

TEST_F(Tdm1Test, ServerTimeIsCachedForAMinute) {
  FakeWorld w;
  auto dm = openStation("AA", w.hooks());
  // The first reading comes from the server and must agree with local time to within 5 s.
  const QDateTime t0 = dm->serverTime();
  ASSERT_TRUE(t0.isValid());
  EXPECT_LT(std::llabs(t0.secsTo(QDateTime::currentDateTime())), 5);
  w.now += 30000;
  // The result is exactly t0 plus the fake elapsed time, so it is computed from the cached
  // reading.
  EXPECT_EQ(dm->serverTime(), t0.addMSecs(30000));
  w.now += 30000;
  // At 60000 ms the cache still answers.
  EXPECT_EQ(dm->serverTime(), t0.addMSecs(60000));
  dm->close();
  w.now += 1;  // cache too old and the server unreachable: extrapolated
  EXPECT_EQ(dm->serverTime(), t0.addMSecs(60001));
}

TEST_F(Tdm1Test, BackgroundThreadWaitsForTheConnectionAndStopsQuietly) {
  FakeWorld w;
  auto dm = openStation("AA", w.hooks());
  // Closed before the worker starts, so its newTransaction has to wait.
  dm->close();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    auto tr = dm->newTransaction(TxKind::ReadOnly);  // waits until connected
    Value v;
    EXPECT_TRUE(dm->oneValue("select count(*) from T", "", {}, v, &tr));
    EXPECT_EQ(v.toInt(), 2);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // While the station is closed the worker must not have finished.
  EXPECT_FALSE(done.load());
  // Opening the connection releases the waiting worker.
  ASSERT_TRUE(dm->open(database().params()));
  worker.join();
  EXPECT_TRUE(done.load());

  dm->close();
  w.stopping = true;
  // With the station closed and terminating() true, a thread asking for a transaction gets
  // SilentAbort instead of waiting.
  std::thread([&] { EXPECT_THROW(dm->newTransaction(TxKind::Write), SilentAbort); }).join();
}

TEST_F(Tdm1Test, LostConnectionHandlerHalts) {
  FakeWorld w;
  auto dm = openStation("AA", w.hooks());
  // true means the error is handled and the program goes on; this is an ordinary database error.
  EXPECT_TRUE(dm->handleUnhandledError(DbError(DbErrorKind::Other, "violation of FOREIGN KEY constraint")));
  // A non-database exception with a shutdown text is ordinary as well.
  EXPECT_TRUE(dm->handleUnhandledError(std::runtime_error("connection shutdown")));
  // The text of a shutdown without its code is an ordinary error.
  EXPECT_TRUE(dm->handleUnhandledError(DbError(DbErrorKind::ConnectionLost, "connection shutdown")));
  EXPECT_EQ(w.exitStatus, -1);
  // A status vector holds argument-type and value pairs ended by isc_arg_end. The isc_att_shutdown
  // code makes the handler return false and exit.
  ISC_STATUS shutdown[] = {isc_arg_gds, isc_att_shutdown, isc_arg_end};
  EXPECT_FALSE(dm->handleUnhandledError(DbError::fromStatus(shutdown)));
  EXPECT_EQ(w.exitStatus, kExitConnectionLost);
  EXPECT_EQ(w.sink->shown.back(), kMsgDisconnected);
  // A network failure ends the program although the connection test passes.
  w.exitStatus = -1;
  // isc_arg_string carries a pointer to its text, hence the cast. The network error code comes
  // first, followed by the read error.
  ISC_STATUS network[] = {
      isc_arg_gds, isc_network_error, isc_arg_string, reinterpret_cast<ISC_STATUS>("serwer"),
      isc_arg_gds, isc_net_read_err,  isc_arg_end};
  EXPECT_FALSE(dm->handleUnhandledError(DbError::fromStatus(network)));
  EXPECT_EQ(w.exitStatus, kExitConnectionLost);
  EXPECT_EQ(w.sink->shown.back(), kMsgNetworkFailure);
  dm->close();  // the connection test now fails
  w.exitStatus = -1;
  // Once the connection test fails, even an ordinary error ends the program with the
  // network-failure message.
  EXPECT_FALSE(dm->handleUnhandledError(DbError(DbErrorKind::Other, "anything")));
  EXPECT_EQ(w.exitStatus, kExitConnectionLost);
  EXPECT_EQ(w.sink->shown.back(), kMsgNetworkFailure);
}

}  // namespace
}  // namespace vardum::db
