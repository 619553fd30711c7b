#include "db/connection.h"
#include "db/db_error.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <vector>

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
  EXPECT_EQ(e.gdsCodes(), (std::vector<long>{isc_lock_conflict, isc_concurrent_transaction}));
}

// Status vectors as the client library reports them: an error code, maybe
// with a text argument (the host of a network error), then further codes.
std::vector<ISC_STATUS> statusOf(std::initializer_list<ISC_STATUS> codes) {
  static const char kHost[] = "serwer";
  std::vector<ISC_STATUS> st;
  for (ISC_STATUS c : codes) {
    st.insert(st.end(), {isc_arg_gds, c});
    if (c == isc_network_error || c == isc_shutdown)
      st.insert(st.end(), {isc_arg_string, reinterpret_cast<ISC_STATUS>(kHost)});
  }
  st.push_back(isc_arg_end);
  return st;
}

TEST(UnhandledErrors, LostConnectionDecidedByCodes) {
  struct Case {
    bool terminating, isDb;
    std::initializer_list<ISC_STATUS> codes;
    bool connOk;
    ErrorAction action;
  } cases[] = {
      // The server ended this attachment: the shutdown notice alone.
      {false, true, {isc_att_shutdown}, true, ErrorAction::Disconnected},
      {false, true, {isc_att_shutdown}, false, ErrorAction::Disconnected},
      // The notice with a further reason is not that case: only a failed
      // connection test makes it a lost connection.
      {false, true, {isc_att_shutdown, isc_shutdown}, true, ErrorAction::ShowOrdinary},
      {false, true, {isc_att_shutdown, isc_shutdown}, false, ErrorAction::NetworkFailure},
      {false, true, {isc_shutdown}, true, ErrorAction::ShowOrdinary},
      // The network failed, whatever the connection test says.
      {false, true, {isc_network_error}, true, ErrorAction::NetworkFailure},
      {false, true, {isc_network_error, isc_net_read_err}, true, ErrorAction::NetworkFailure},
      {false, true, {isc_dsql_error, isc_net_read_err}, true, ErrorAction::NetworkFailure},
      {false, true, {isc_net_write_err}, true, ErrorAction::NetworkFailure},
      {false, true, {isc_lost_db_connection}, true, ErrorAction::NetworkFailure},
      // Any other database error: shown, unless the connection test fails.
      {false, true, {isc_foreign_key}, true, ErrorAction::ShowOrdinary},
      {false, true, {isc_foreign_key}, false, ErrorAction::NetworkFailure},
      {false, true, {}, true, ErrorAction::ShowOrdinary},
      // Not a database error, or the program is already closing.
      {false, false, {isc_att_shutdown}, false, ErrorAction::ShowOrdinary},
      {true, true, {isc_att_shutdown}, false, ErrorAction::ShowOrdinary},
      {true, true, {isc_network_error}, false, ErrorAction::ShowOrdinary},
  };
  for (const Case& c : cases) {
    const auto status = statusOf(c.codes);
    const DbError e = DbError::fromStatus(status.data());
    EXPECT_EQ(classifyUnhandledError(c.terminating, c.isDb, e.gdsCodes(), c.connOk), c.action) << e.what();
  }
}

TEST(UnhandledErrors, TextAloneDecidesNothing) {
  // Errors of this layer carry no codes: their text, even when it reads like
  // the server's, is an ordinary error while the connection works.
  for (const char* text :
       {"connection shutdown", "Error reading data from the connection.", "connection lost to database"}) {
    const DbError e(DbErrorKind::ConnectionLost, text);
    EXPECT_EQ(classifyUnhandledError(false, true, e.gdsCodes(), true), ErrorAction::ShowOrdinary) << text;
  }
  // A message with a place added keeps the codes that decide.
  const auto status = statusOf({isc_att_shutdown});
  const DbError e = DbError::fromStatus(status.data()).withMessage("skrypt, wiersz 3: connection shutdown");
  EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
  EXPECT_EQ(classifyUnhandledError(false, true, e.gdsCodes(), true), ErrorAction::Disconnected);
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
  unsetenv("VARDUM_DB_DATABASE");
  EXPECT_EQ(connectionParams(cf).user, "STACJA");
  EXPECT_EQ(connectionParams(cf).password, "tajne");
  EXPECT_EQ(connectionParams(cf).database, "127.0.0.1/3050:/srv/vardum.fdb");
  setenv("VARDUM_DB_USER", "INNY", 1);
  setenv("VARDUM_DB_PASSWORD", "haslo2", 1);
  setenv("VARDUM_DB_DATABASE", "10.0.0.5/3051:vardum", 1);
  EXPECT_EQ(connectionParams(cf).user, "INNY");
  EXPECT_EQ(connectionParams(cf).password, "haslo2");
  EXPECT_EQ(connectionParams(cf).database, "10.0.0.5/3051:vardum");
  unsetenv("VARDUM_DB_USER");
  unsetenv("VARDUM_DB_PASSWORD");
  unsetenv("VARDUM_DB_DATABASE");
  EXPECT_EQ(readConnectionFile("/nonexistent/vardum.jxt.ini").serwerBaza, kDefaultDatabase);
}

}  // namespace
}  // namespace vardum::db
