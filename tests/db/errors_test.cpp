#include "db/connection.h"
#include "db/db_error.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <cstdlib>
#include <fstream>

namespace vardum::db {
namespace {

TEST(DbErrors, ClassifiedFromGdsCodes) {
  struct Case {
    std::vector<long> codes;
    DbErrorKind kind;
  } cases[] = {
      {{isc_lock_conflict, isc_concurrent_transaction}, DbErrorKind::LockConflict},
      {{isc_update_conflict}, DbErrorKind::LockConflict},
      {{isc_unique_key_violation, isc_random}, DbErrorKind::DuplicateKey},
      {{isc_foreign_key}, DbErrorKind::Constraint},
      {{isc_not_valid}, DbErrorKind::Constraint},
      {{isc_network_error, isc_net_read_err}, DbErrorKind::ConnectionLost},
      {{isc_lock_conflict, isc_att_shutdown}, DbErrorKind::ConnectionLost},
      {{isc_dsql_error}, DbErrorKind::Other},
      {{}, DbErrorKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyGdsCodes(c.codes.data(), c.codes.size()), c.kind);
}

TEST(DbErrors, StatusVectorGivesTextAndKind) {
  ISC_STATUS status[] = {
      isc_arg_gds, isc_lock_conflict, isc_arg_gds, isc_concurrent_transaction, isc_arg_number,
      42,          isc_arg_end};
  const DbError e = DbError::fromStatus(status);
  EXPECT_EQ(e.kind(), DbErrorKind::LockConflict);
  EXPECT_TRUE(e.isRetryableConflict());
  EXPECT_NE(std::string(e.what()).find("lock conflict"), std::string::npos);
  EXPECT_NE(std::string(e.what()).find("42"), std::string::npos);
}

TEST(UnhandledErrors, LostConnectionRules) {
  struct Case {
    bool terminating, isDb;
    const char* msg;
    bool connOk;
    ErrorAction action;
  } cases[] = {
      {false, true, "connection shutdown", true, ErrorAction::Disconnected},
      {false, true, "connection shutdown", false, ErrorAction::Disconnected},
      {false, true, "connection shutdown\nKilled by database administrator.", true,
       ErrorAction::ShowOrdinary},
      {false, true, "connection shutdown\nKilled by database administrator.", false,
       ErrorAction::NetworkFailure},
      {false, true, "Unable to complete network request to host \"x\".", true, ErrorAction::NetworkFailure},
      {false, true, "a\nError reading data from the connection.", true, ErrorAction::NetworkFailure},
      {false, true, "Error writing data to the connection.", true, ErrorAction::NetworkFailure},
      {false, true, "connection lost to database", true, ErrorAction::NetworkFailure},
      {false, true, "violation of FOREIGN KEY constraint", true, ErrorAction::ShowOrdinary},
      {false, true, "violation of FOREIGN KEY constraint", false, ErrorAction::NetworkFailure},
      {false, false, "connection shutdown", false, ErrorAction::ShowOrdinary},
      {true, true, "connection shutdown", false, ErrorAction::ShowOrdinary},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyUnhandledError(c.terminating, c.isDb, c.msg, c.connOk), c.action) << c.msg;
}

TEST(ConnectionFile, ReadsSectionAndEnvironmentWins) {
  const std::string path = ::testing::TempDir() + "/vardum.jxt.ini";
  {
    std::ofstream f(path);
    f << "[Inna]\nSerwerBaza=zle\n[Polaczenie]\nSerwerBaza = 127.0.0.1/3050:/srv/vardum.fdb\n"
         "SerwerSkrot=Serwer\nUzytkownik=STACJA\nHaslo=tajne\n";
  }
  const ConnectionFile cf = readConnectionFile(path);
  EXPECT_EQ(cf.serwerBaza, "127.0.0.1/3050:/srv/vardum.fdb");
  EXPECT_EQ(cf.serwerSkrot, "Serwer");
  unsetenv("VARDUM_DB_USER");
  unsetenv("VARDUM_DB_PASSWORD");
  EXPECT_EQ(connectionParams(cf).user, "STACJA");
  EXPECT_EQ(connectionParams(cf).password, "tajne");
  setenv("VARDUM_DB_USER", "INNY", 1);
  setenv("VARDUM_DB_PASSWORD", "haslo2", 1);
  EXPECT_EQ(connectionParams(cf).user, "INNY");
  EXPECT_EQ(connectionParams(cf).password, "haslo2");
  unsetenv("VARDUM_DB_USER");
  unsetenv("VARDUM_DB_PASSWORD");
  EXPECT_EQ(readConnectionFile("/nonexistent/vardum.jxt.ini").serwerBaza, kDefaultDatabase);
}

}  // namespace
}  // namespace vardum::db
