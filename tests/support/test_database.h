#pragma once

// Throw-away databases for tests, built from every db/schema/*.sql file in
// name order.
//
// Embedded (default): a fresh file in a temporary folder. The schema is built
// once per test process into a template file and copied for each database.
//
// Server: with VARDUM_TEST_SERVER=host/port (a server on this machine, for
// example 127.0.0.1/3050) the schema is built once through that server with
// VARDUM_TEST_DBA_USER / VARDUM_TEST_DBA_PASSWORD into a template file that
// is copied for each database, and stations attach as VARDUM_DB_USER /
// VARDUM_DB_PASSWORD (an ordinary user that is granted everything), so that
// two stations are two real attachments of a server. Tests that need a
// second station (suites named CrossStation*) are what scripts/test-server.sh
// runs against the server.
//
// Usage:
//   class CrossStationLocks : public vardum::testing::DatabaseTest {};
//   TEST_F(CrossStationLocks, Refused) {
//     auto& s1 = station();        // TDM1 connected to a fresh database
//     auto s2 = openStation();     // a second station (another attachment)
//     ...
//   }

#include "db/connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vardum::testing {

class TestDatabase {
 public:
  TestDatabase();   // creates the database; throws db::DbError
  ~TestDatabase();  // drops it (and its temporary folder)
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // Parameters a station uses to attach.
  const db::ConnectionParams& params() const { return params_; }
  bool onServer() const { return onServer_; }

  // A new data module attached to this database, with the station id given
  // (hooks left at their defaults unless passed).
  std::unique_ptr<db::TDM1> openStation(const std::string& stationId = "00-11-22-33-44-55",
                                        db::Tdm1Hooks hooks = {});

  // Runs SQL (UTF-8) as the database owner in its own committed transaction;
  // on a server, objects it creates are granted to the stations' user.
  void execAsOwner(const std::string& sql);
  // Runs an SQL script file as the database owner (demo data and the like).
  void runScriptAsOwner(const std::string& path);

  // Server in use (VARDUM_TEST_SERVER), empty for embedded.
  static std::string serverAddress();

 private:
  db::ConnectionParams params_;
  db::ConnectionParams admin_;
  std::string dir_;
  bool onServer_ = false;
};

// Fixture: one fresh database per test, a first station attached to it.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestDatabase& database() { return *db_; }
  db::TDM1& station() { return *station_; }
  std::unique_ptr<db::TDM1> openStation(const std::string& stationId = "66-77-88-99-AA-BB",
                                        db::Tdm1Hooks hooks = {}) {
    return db_->openStation(stationId, std::move(hooks));
  }
  // Runs SQL (UTF-8) as the database owner (TestDatabase::execAsOwner); the
  // first station then prepares its statements again (a kept statement goes
  // on with the definitions it was prepared with).
  void exec(const std::string& sql);
  // Runs an SQL script file as the database owner.
  void runScript(const std::string& path) { db_->runScriptAsOwner(path); }

 private:
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<db::TDM1> station_;
};

}  // namespace vardum::testing
