#include "db/locks.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace vardum::db {
namespace {

// Two stations on one database. Suites named CrossStation* also run against
// a real server (scripts/test-server.sh).
class CrossStationLocks : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Holder descriptions; the tables come from the shared schema when it is
    // there, else a minimal stand-in.
    ensureTable("KOMPUTERY_OPIS",
                "create table KOMPUTERY_OPIS (MAC char(17) not null primary key, OPIS varchar(50))");
    ensureTable("OPERATORZY",
                "create table OPERATORZY (ID integer not null primary key, NAZWISKO varchar(50))");
    exec("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('00-11-22-33-44-55', 'Bar przy basenie')");
    exec("insert into OPERATORZY (ID, NAZWISKO) values (7, 'Kowalska Anna')");
    second = openStation("66-77-88-99-AA-BB");
  }
  void TearDown() override {
    second.reset();
    DatabaseTest::TearDown();
  }
  void ensureTable(const std::string& name, const std::string& ddl) {
    Value n;
    ASSERT_TRUE(station().oneValue("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N", "N",
                                   {Value(name)}, n));
    if (n.toInt() == 0) exec(ddl);
  }
  std::unique_ptr<TDM1> second;
};

TEST_F(CrossStationLocks, SecondStationIsRefusedWithHolderDescription) {
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("JXTsp_BAR1", 5, 7, 0));
  EXPECT_TRUE(a.Antywny());

  TUnikat b(*second);
  EXPECT_FALSE(b.Dodaj("JXTsp_BAR1", 5, 9, 0));
  EXPECT_FALSE(b.Antywny());
  EXPECT_EQ(b.Komputer(), "Bar przy basenie");
  EXPECT_EQ(b.Kto(), "Kowalska Anna");
  EXPECT_EQ(b.Komunikat("Sprzedaż na paragon"),
            "Sprzedaż na paragon odbywa się na Bar przy basenie\r\nprzez: Kowalska Anna !");

  // Another key of the same name does not conflict.
  EXPECT_TRUE(b.Dodaj("JXTsp_BAR1", 6, 9, 0));
}

TEST_F(CrossStationLocks, UnknownHolderIsAnotherComputer) {
  // The second station has no description and its operator is unknown.
  TUnikat b(*second);
  ASSERT_TRUE(b.Dodaj("PR_NR_AB", 0, 12345, 0));
  TUnikat a(station());
  EXPECT_FALSE(a.Dodaj("PR_NR_AB", 0, 7, 0));
  EXPECT_TRUE(a.Kto().empty());
  EXPECT_EQ(a.Komunikat("Numeracja"), "Numeracja odbywa się na innym komputerze !");
}

TEST_F(CrossStationLocks, ReleasedByZwolnijDestructionAndDetach) {
  TUnikat b(*second);
  {
    TUnikat a(station());
    ASSERT_TRUE(a.Dodaj("MAG_SPIS", 1, 7, 0));
    EXPECT_FALSE(b.Dodaj("MAG_SPIS", 1, 9, 0));
    EXPECT_TRUE(b.SprawdzAntywny("MAG_SPIS", 1));
    a.Zwolnij();
    EXPECT_FALSE(a.Antywny());
    EXPECT_FALSE(b.SprawdzAntywny("MAG_SPIS", 1));
    ASSERT_TRUE(b.Dodaj("MAG_SPIS", 1, 9, 0));
    b.Zwolnij();
    ASSERT_TRUE(a.Dodaj("MAG_SPIS", 1, 7, 0));
  }  // destroyed without Zwolnij
  ASSERT_TRUE(b.Dodaj("MAG_SPIS", 1, 9, 0));
  b.Zwolnij();

  // The holder's attachment ends while the lock is held.
  auto third = openStation("AA-AA-AA-AA-AA-AA");
  TUnikat c(*third);
  ASSERT_TRUE(c.Dodaj("MAG_SPIS", 2, 7, 0));
  EXPECT_FALSE(b.Dodaj("MAG_SPIS", 2, 9, 0));
  third->close();
  EXPECT_TRUE(b.Dodaj("MAG_SPIS", 2, 9, 0));
}

// A committed row (a trial row of the holder probe that the server ended as
// committed under load, or a lock committed by mistake) is no live lock: the
// next clean-up of any station removes it, so the key is not held for ever.
TEST_F(CrossStationLocks, CommittedRowIsClearedByTheNextRelease) {
  struct Case {
    const char* row;
    int key;
  } cases[] = {
      {"insert into UNIKATY (UNIKAT, ID_DOK, ID_POLACZENIA) values ('MAG_SPIS', 1, -1)", 1},
      {"insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values ('MAG_SPIS', 2, 'X', 7)", 2},
  };
  for (const Case& c : cases) {
    exec(c.row);
    TUnikat b(*second);
    EXPECT_FALSE(b.Dodaj("MAG_SPIS", c.key, 9, 0)) << c.row;
    {
      TUnikat refused(station());
      EXPECT_FALSE(refused.Dodaj("MAG_SPIS", c.key, 7, 0));
    }  // released: the clean-up runs
    EXPECT_TRUE(b.Dodaj("MAG_SPIS", c.key, 9, 0)) << c.row;
    // A live lock survives another station's clean-up.
    TUnikat other(station());
    other.Zwolnij();
    EXPECT_FALSE(TUnikat(station()).Dodaj("MAG_SPIS", c.key, 7, 0));
    EXPECT_TRUE(other.SprawdzAntywny("MAG_SPIS", c.key));
  }
}

// The clean-up counts its runs (the stand-in procedure writes a row each time).
TEST_F(CrossStationLocks, ReleaseAfterReleaseRunsNoCleanUpUntilALockIsTakenAgain) {
  exec("create table ZWOLNIENIA (N integer)");
  exec("create or alter procedure UNIKATY_CZYSC as begin insert into ZWOLNIENIA (N) values (1); end");
  auto sprzatania = [&] {
    Value v;
    EXPECT_TRUE(station().oneValue("select count(*) from ZWOLNIENIA", "", {}, v));
    return v.toInt();
  };
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("MAG_SPIS", 3, 7, 0));
  a.Zwolnij();
  EXPECT_EQ(sprzatania(), 1);
  a.Zwolnij();
  EXPECT_EQ(sprzatania(), 1);
  // A lock taken again is released and cleaned up again.
  ASSERT_TRUE(a.Dodaj("MAG_SPIS", 3, 7, 0));
  a.Zwolnij();
  EXPECT_EQ(sprzatania(), 2);
  EXPECT_FALSE(a.Antywny());
  TUnikat b(*second);
  EXPECT_TRUE(b.Dodaj("MAG_SPIS", 3, 9, 0));
  // A refused lock leaves the object with nothing held: its release cleans up.
  TUnikat c(station());
  c.Zwolnij();
  EXPECT_EQ(sprzatania(), 3);
  EXPECT_FALSE(c.Dodaj("MAG_SPIS", 3, 7, 0));
  c.Zwolnij();
  EXPECT_EQ(sprzatania(), 4);
}

TEST_F(CrossStationLocks, SeveralKeysInAscendingOrderAndFailedSecondKeepsFirst) {
  TUnikat b(*second);
  ASSERT_TRUE(b.Dodaj("KUR_SPRZ", 5, 9, 0));

  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("KAUCJE_ZWR", 1, 7, 0));
  // 3 is taken, then 5 is refused; 7 is never tried.
  EXPECT_FALSE(a.Dodaj("KUR_SPRZ", std::vector<int>{7, 3, 5}, 7, 0));
  EXPECT_TRUE(a.Antywny());
  TUnikat probe(*second);
  EXPECT_TRUE(probe.SprawdzAntywny("KAUCJE_ZWR", 1));  // the first lock survives
  EXPECT_TRUE(probe.SprawdzAntywny("KUR_SPRZ", 3));
  EXPECT_FALSE(probe.SprawdzAntywny("KUR_SPRZ", 7));
  a.Zwolnij();
  EXPECT_FALSE(probe.SprawdzAntywny("KUR_SPRZ", 3));
  EXPECT_FALSE(probe.SprawdzAntywny("KAUCJE_ZWR", 1));
}

TEST_F(CrossStationLocks, SameKeyTwiceOnOneObjectIsHeldOnce) {
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("DRK", 0, 7, -1));
  EXPECT_TRUE(a.Dodaj("DRK", 0, 7, -1));
  EXPECT_TRUE(a.Dodaj("DRK", std::vector<int>{0, 0}, 7, -1));
}

TEST_F(CrossStationLocks, PositiveWaitGetsTheLockWhenHolderReleasesInTime) {
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("WZ_NR_A", 0, 7, 0));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    a.Zwolnij();
  });
  TUnikat b(*second);
  EXPECT_TRUE(b.Dodaj("WZ_NR_A", 0, 9, 10));
  releaser.join();
}

TEST_F(CrossStationLocks, MinusOneWaitsUntilTheHolderReleases) {
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("DRUK_FISK", 1, 7, 0));
  std::atomic<bool> released{false};
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    TUnikat b(*second);
    got = b.Dodaj("DRUK_FISK", 1, 9, -1);
    EXPECT_TRUE(released.load());  // not before the holder let go
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_FALSE(got.load());
  released = true;
  a.Zwolnij();
  waiter.join();
  EXPECT_TRUE(got.load());
}

// A station whose clock only moves when the lock object sleeps between tries.
struct SteppedClock {
  std::uint64_t now = 5000;
  int sleeps = 0;
  bool closing = false;
  Tdm1Hooks hooks() {
    Tdm1Hooks h;
    h.tickMs = [this] { return now; };
    h.sleepMs = [this](int ms) {
      ++sleeps;
      now += static_cast<std::uint64_t>(ms);
    };
    h.terminating = [this] { return closing; };
    return h;
  }
};

TEST_F(CrossStationLocks, RetriesFollowTheWaitingTime) {
  TUnikat a(station());
  ASSERT_TRUE(a.Dodaj("KASA_GLOWNA", 0, 7, 0));
  struct Case {
    int sekund;
    int sleeps;
  } cases[] = {
      {0, 1},  // refused within the same tick: one more try 200 ms later
      {1, 6},  // 200 ms steps until more than a second has passed
  };
  for (const Case& c : cases) {
    SteppedClock clock;
    auto s = openStation("CC-CC-CC-CC-CC-CC", clock.hooks());
    TUnikat b(*s);
    EXPECT_FALSE(b.Dodaj("KASA_GLOWNA", 0, 9, c.sekund));
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.sekund;
    EXPECT_EQ(b.Komputer(), "Bar przy basenie");
  }
  // Waiting without limit ends when the program closes.
  SteppedClock clock;
  auto s = openStation("CC-CC-CC-CC-CC-CC", clock.hooks());
  TUnikat b(*s);
  clock.closing = true;
  EXPECT_FALSE(b.Dodaj("KASA_GLOWNA", 0, 9, -1));
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(CrossStationLocks, OtherErrorsFailAtOnceAndKeepEarlierLocks) {
  SteppedClock clock;
  auto s = openStation("CC-CC-CC-CC-CC-CC", clock.hooks());
  TUnikat b(*s);
  ASSERT_TRUE(b.Dodaj("MAG_SPIS", 1, 9, 0));
  // A name too long for the column is no conflict: no waiting, even with -1.
  EXPECT_THROW(b.Dodaj(std::string(100, 'X'), 1, 9, -1), DbError);
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_TRUE(b.Antywny());
  TUnikat probe(station());
  EXPECT_TRUE(probe.SprawdzAntywny("MAG_SPIS", 1));
  // A lost connection is thrown to the caller's lost-connection handling.
  s->close();
  try {
    b.Dodaj("MAG_SPIS", 2, 9, -1);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isConnectionLost());
  }
  EXPECT_FALSE(probe.SprawdzAntywny("MAG_SPIS", 1));
}

TEST_F(CrossStationLocks, ReleasedWhenTheHolderProcessIsKilled) {
  if (!database().onServer()) GTEST_SKIP() << "an embedded database file is opened by one process only";
  QProcess holder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VARDUM_LOCK_HOLDER_DB", QString::fromStdString(database().params().database));
  env.insert("VARDUM_DB_USER", QString::fromStdString(database().params().user));
  env.insert("VARDUM_DB_PASSWORD", QString::fromStdString(database().params().password));
  holder.setProcessEnvironment(env);
  holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  holder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LockHolderProcess.HoldUntilKilled"});
  ASSERT_TRUE(holder.waitForStarted());
  QByteArray out;
  while (!out.contains("HELD") && holder.waitForReadyRead(30000)) out += holder.readAllStandardOutput();
  ASSERT_TRUE(out.contains("HELD")) << out.toStdString();

  TUnikat b(*second);
  EXPECT_FALSE(b.Dodaj("JXTsp_KILL", 1, 9, 0));
  EXPECT_EQ(b.Komputer(), "Bar przy basenie");
  holder.kill();  // SIGKILL: no clean-up in the holder
  holder.waitForFinished();
  // The server notices the dropped connection and rolls its transaction back.
  EXPECT_TRUE(b.Dodaj("JXTsp_KILL", 1, 9, 30));
}

// Run as a child process by the test above: takes a lock and waits to be killed.
TEST(LockHolderProcess, HoldUntilKilled) {
  const char* dbPath = std::getenv("VARDUM_LOCK_HOLDER_DB");
  if (!dbPath) GTEST_SKIP() << "only as the child of ReleasedWhenTheHolderProcessIsKilled";
  ConnectionParams p;
  p.database = dbPath;
  p.user = std::getenv("VARDUM_DB_USER") ? std::getenv("VARDUM_DB_USER") : "SYSDBA";
  p.password = std::getenv("VARDUM_DB_PASSWORD") ? std::getenv("VARDUM_DB_PASSWORD") : "";
  TDM1 dm;
  dm.setStationId("00-11-22-33-44-55");
  ASSERT_TRUE(dm.open(p));
  TUnikat lock(dm);
  ASSERT_TRUE(lock.Dodaj("JXTsp_KILL", 1, 7, 0));
  std::cout << "HELD" << std::endl;
  for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace
}  // namespace vardum::db
