#pragma once

// The station's one database connection and the data module that owns it.
//
// Opening: the connection string comes from `SerwerBaza` of the connection
// file "vardum.jxt.ini" (section `Polaczenie`): a plain file path opens the
// database embedded in this process (one process at a time), "host:path" or
// "host/port:path" goes through a Firebird server (how several stations
// share one database). User name and password come from the same section
// (`Uzytkownik`, `Haslo`) or from the environment (VARDUM_DB_USER,
// VARDUM_DB_PASSWORD, which win). They are never logged.
//
// Exit status: when the 15-minute renewal of the attachment fails, or when a
// lost connection reaches the application's error handler, the process ends
// at once with status 70 (kExitConnectionLost, EX_SOFTWARE of sysexits.h).
//
// Threads: the Firebird 3 client library lets several threads use one
// attachment; a background thread gets its own transactions on the shared
// attachment through TDM1::newTransaction, which first waits until the main
// connection is open and gives up with SilentAbort when the program closes.

#include "db/db_error.h"
#include "db/prepared_statement.h"
#include "db/query.h"
#include "db/statement.h"
#include "db/statement_value.h"
#include "db/transaction.h"

#include <QDateTime>

#include <ibase.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QTimer;

namespace vardum::db {

inline constexpr int kExitConnectionLost = 70;

inline constexpr const char* kDefaultDatabase = "VELAMOR.FDB";
inline constexpr const char* kConnectionFileName = "vardum.jxt.ini";
inline constexpr const char* kMsgCannotConnect =
    "Nie można połączyć się z bazą danych.\r\nSprawdź ustawienia połączenia (SerwerBaza) i czy serwer bazy "
    "danych "
    "jest dostępny.";
inline constexpr const char* kMsgDisconnected =
    "Zostałeś odłączony od bazy danych!\r\nProgram zostanie zamknięty.";
inline constexpr const char* kMsgNetworkFailure =
    "Błąd fizycznego połączenia sieci komputerowej !!!!\r\nSkontaktuj się z działem informatyki w Twojej "
    "firmie "
    "(!!! nie dzwoń do producenta programu !!!)";

struct ConnectionParams {
  std::string database;  // connection string: path, host:path or host/port:path
  std::string user;
  std::string password;  // never logged
};

// Section `Polaczenie` of the connection file.
struct ConnectionFile {
  std::string serwerBaza = kDefaultDatabase;
  std::string serwerSkrot;
  std::string uzytkownik;
  std::string haslo;
};

// Reads the connection file "vardum.jxt.ini" (the one reader of it: the
// station's start-up, the admin tool and the tests all come here); a missing
// file or key keeps the default. Read as the station's other ini files are
// (UTF-8 or Windows-1250, section and key names in any case, quotes dropped).
ConnectionFile readConnectionFile(const std::string& path);
// The connection file a program of `programFolder` reads: the user's own
// copy in the settings folder when there is one (init-db writes it there
// when the program folder is read-only, as an installed package's is),
// else the one beside the program.
std::string connectionFilePath(const std::string& programFolder);
// Parameters from the file, with VARDUM_DB_USER / VARDUM_DB_PASSWORD taking
// precedence when set.
ConnectionParams connectionParams(const ConnectionFile& file);

// Makes sure the embedded engine has a writable lock folder: when
// FIREBIRD_LOCK is unset and /tmp/firebird is not writable, points
// FIREBIRD_LOCK to a private folder. Called before every attach.
void prepareFirebirdEnvironment();

// One attachment (RAII). Its handle may be used by several threads.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Attaches (closing a previous attachment first); WIN1250, dialect 3.
  void open(const ConnectionParams& params);
  // Rolls back every transaction still active on this attachment (their
  // objects then hold nothing), and detaches; when the server is gone the
  // handle is dropped anyway. Never throws.
  void close() noexcept;
  bool isOpen() const { return open_.load(); }
  // Asks the server something small; false when the attachment is gone.
  bool ping();

  const std::string& databaseName() const { return params_.database; }
  const ConnectionParams& params() const { return params_; }
  isc_db_handle* handle() { return &handle_; }
  // Transactions of this attachment that are active now (all threads).
  int activeTransactions() const { return activeTx_.load(); }
  // Grows with every open; prepared statements of an older attachment
  // prepare again.
  unsigned generation() const { return generation_.load(); }
  // Statements prepared on this attachment, kept for reuse by their text;
  // emptied when the attachment closes (renewal, reconnect).
  StatementCache& statementCache() { return cache_; }

  // Used by an attachment made by CREATE DATABASE (script_runner).
  void adopt(isc_db_handle handle, const ConnectionParams& params);

 private:
  friend class Transaction;
  void txStarted(isc_tr_handle h);
  void txEnded(isc_tr_handle h);

  isc_db_handle handle_ = 0;
  StatementCache cache_;
  std::mutex txMutex_;
  std::vector<isc_tr_handle> txHandles_;
  ConnectionParams params_;
  std::atomic<int> activeTx_{0};
  std::atomic<bool> open_{false};
  std::atomic<unsigned> generation_{0};
};

// Shows a message to the operator (the common message dialog with only the
// confirming button). The window layer lends its dialog.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void showMessage(const std::string& text) = 0;
};

// Everything TDM1 needs from the rest of the program; defaults work without
// a GUI (messages go to stderr, the clock is the steady clock, the background
// task count and stop test are platform/background_tasks.h).
struct Tdm1Hooks {
  std::function<std::uint64_t()> tickMs;        // milliseconds of a monotonic clock
  std::function<void(int ms)> sleepMs;          // sleeps (lock retries, waiting threads)
  std::function<int()> backgroundTasks;         // running background tasks (renewal skips while > 0)
  std::function<bool()> terminating;            // the program-wide stop test
  std::function<void()> requestTermination;     // asks the application to close
  std::function<void(int status)> exitProcess;  // ends the process at once; default std::_Exit
  std::shared_ptr<MessageSink> messages;        // operator messages
};

// What the application's error handler does with an error that reached the
// message loop.
enum class ErrorAction {
  ShowOrdinary,    // show it the ordinary way and carry on
  Disconnected,    // kMsgDisconnected, then end the program
  NetworkFailure,  // kMsgNetworkFailure, then end the program
};
// The decision reads the error's Firebird codes (`gdsCodes`, from
// DbError::gdsCodes()), never its text:
// - the server ended this attachment: the shutdown notice alone
//   (isc_att_shutdown, "connection shutdown", with no further code);
// - the network between station and server failed: any of isc_network_error,
//   isc_net_read_err, isc_net_write_err, isc_lost_db_connection, or the
//   connection test failed.
// `connectionOk` is the result of testing the connection
// (TDM1::testConnection); it does not matter for the shutdown notice.
ErrorAction classifyUnhandledError(bool terminating, bool isDatabaseError, std::span<const long> gdsCodes,
                                   bool connectionOk);

// The data module: owns the connection, makes transactions, statements and
// queries, runs one-value queries, caches the server time and renews the
// attachment.
class TDM1 {
 public:
  static constexpr std::uint64_t kRenewalIntervalMs = 900000;
  static constexpr std::uint64_t kServerTimeCacheMs = 60000;

  explicit TDM1(Tdm1Hooks hooks = {});
  ~TDM1();
  TDM1(const TDM1&) = delete;
  TDM1& operator=(const TDM1&) = delete;

  // Start-up: opens the connection. On failure shows kMsgCannotConnect,
  // requests termination and returns false.
  bool open(const ConnectionParams& params);
  void close();
  bool connected() const { return conn_.isOpen(); }
  Connection& connection() { return conn_; }
  const std::string& databaseName() const { return conn_.databaseName(); }
  // `GUID` of POMOCNICZA, read after each connect (empty when unavailable).
  const std::string& databaseGuid() const { return guid_; }

  // The station identifier (network address or stored `ID_STACJI`), written
  // as `MAC` into document locks and `KOMPUTER` elsewhere.
  void setStationId(std::string id) { stationId_ = std::move(id); }
  const std::string& stationId() const { return stationId_; }

  // A started transaction of `kind`. On a thread other than the one that
  // created TDM1 it first waits (10 ms steps) until the connection is open and
  // throws SilentAbort when the stop test says the program is closing.
  Transaction newTransaction(TxKind kind);
  Statement newStatement(TxKind kind, std::string sql = {});
  Statement newStatement(Transaction& tr, std::string sql = {}) { return Statement(tr, std::move(sql)); }
  Query newQuery(TxKind kind, std::string sql = {});
  Query newQuery(Transaction& tr, std::string sql = {}) { return Query(tr, std::move(sql)); }

  // "savepoint " + name; false instead of an exception when it fails.
  // Both throw DbError "No savepoint name !" for an empty name.
  bool savepoint(Transaction& tr, const std::string& name);
  void rollbackToSavepoint(Transaction& tr, const std::string& name);

  // One-value query. `paramNames` separated by ";" bind values[i] in order.
  // Result: affected rows (no result columns), the one column's value, or a
  // ValueArray of all columns; left null (or an array of nulls) when no row
  // came back. True when a row came (or there is no result set); false when
  // no row or on any error, whose text becomes lastError(). Never shows
  // anything. Without `tr` it runs in its own transaction (kind 4 when the
  // text starts with "select ", else kind 0) and commits it.
  bool oneValue(std::string_view sql, std::string_view paramNames, const std::vector<Value>& values,
                Value& result, Transaction* tr = nullptr);
  // The same; `def` replaces the result when no row came back.
  bool oneValue(std::string_view sql, std::string_view paramNames, const std::vector<Value>& values,
                Value& result, const Value& def, Transaction* tr = nullptr);
  // The calling thread's last one-value query error ("" after a success).
  static std::string lastError();

  // The server's local timestamp, cached for 60 s and extrapolated with the
  // tick clock; the local clock when the server was never reached.
  QDateTime serverTime();

  // The renewal timer's tick (call every 1000 ms; startTimer() does that
  // with a QTimer). Renews the attachment at the first tick at least 15
  // minutes after the last connect with no active transaction and no
  // background task; when reopening fails shows kMsgDisconnected and ends the
  // process with kExitConnectionLost.
  void tick();
  void startTimer();
  std::uint64_t lastConnectTick() const { return lastConnect_; }

  // Connection test of the error handler.
  bool testConnection();
  // Shows `message` (kMsgDisconnected or kMsgNetworkFailure), requests
  // termination and ends the process with kExitConnectionLost (through
  // hooks().exitProcess, which only returns in tests).
  void haltWithMessage(const std::string& message);
  // The application error handler's rule for one error: classifies it and
  // halts for a lost connection; returns true when the caller must show the
  // error the ordinary way.
  bool handleUnhandledError(const std::exception& e);

  Tdm1Hooks& hooks() { return hooks_; }
  std::uint64_t now() const { return hooks_.tickMs(); }
  bool terminating() const { return hooks_.terminating(); }
  void showMessage(const std::string& text);

 private:
  void afterConnect();

  Tdm1Hooks hooks_;
  Connection conn_;
  std::thread::id mainThread_;
  std::string stationId_;
  std::string guid_;
  std::atomic<std::uint64_t> lastConnect_{0};
  std::atomic<bool> renewing_{false};
  std::mutex timeMutex_;
  bool timeCached_ = false;
  QDateTime cachedTime_;
  std::uint64_t cachedTick_ = 0;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace vardum::db
