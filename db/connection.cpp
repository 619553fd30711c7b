/*
 * Opens the station's Firebird attachment in Connection and wraps it in TDM1, the data module the
 * rest of the program queries through. Parameters come from a connection file, taken from the
 * user's config folder when one is there and from the program folder otherwise, with non-empty
 * environment variables taking precedence. Connection builds the attach parameter block and keeps
 * the handles reported through txStarted, so that close can roll them back before detaching. TDM1
 * fills in any hook left empty, runs one-value queries that keep their error text per thread,
 * caches the server time, renews an idle attachment from a one-second timer, and halts the program
 * when an unhandled database error shows the link is gone.
 */
#include "db/connection.h"

#include "db/sql_texts.h"

#include "db/statement_wire.h"
#include "platform/background_tasks.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vardum::db {

namespace {

// The last oneValue error text, kept per thread, so a failure on a worker thread does not
// overwrite the main thread's.
thread_local std::string tlsLastError;

class StderrSink : public MessageSink {
 public:
  // The default message sink when no hook is given: each text goes to standard error.
  void showMessage(const std::string& text) override { std::cerr << text << std::endl; }
};

}  // namespace

std::string connectionFilePath(const std::string& programFolder) {
  const std::string own = platform::SettingsStore::configFolder() + kConnectionFileName;
  struct stat st {};
  // The user's own connection file wins when it exists as a regular file. Otherwise the program
  // folder's file is used, with a slash added when missing: "/opt/v" gives "/opt/v/" plus the file
  // name, and an empty folder gives the bare name.
  if (::stat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return own;
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kConnectionFileName;
}

ConnectionFile readConnectionFile(const std::string& path) {
  const platform::IniFile ini = platform::IniFile::load(path);
  ConnectionFile f;
  // Missing keys read as empty, except the database, which falls back to kDefaultDatabase.
  f.serwerBaza = ini.readString("Polaczenie", "SerwerBaza", kDefaultDatabase);
  f.serwerSkrot = ini.readString("Polaczenie", "SerwerSkrot", "");
  f.uzytkownik = ini.readString("Polaczenie", "Uzytkownik", "");
  f.haslo = ini.readString("Polaczenie", "Haslo", "");
  return f;
}

ConnectionParams connectionParams(const ConnectionFile& file) {
  ConnectionParams p;
  p.database = file.serwerBaza.empty() ? kDefaultDatabase : file.serwerBaza;
  p.user = file.uzytkownik;
  p.password = file.haslo;
  // One more station of the same program folder on another database
  // (scripts/run-station.sh --server) names it in the environment.
  if (const char* d = std::getenv("VARDUM_DB_DATABASE"); d && *d) p.database = d;
  if (const char* u = std::getenv("VARDUM_DB_USER"); u && *u) p.user = u;
  if (const char* pw = std::getenv("VARDUM_DB_PASSWORD"); pw && *pw) p.password = pw;
  return p;
}

void prepareFirebirdEnvironment() {
  const char* lock = std::getenv("FIREBIRD_LOCK");
  // A non-empty FIREBIRD_LOCK, whether set by the user or by an earlier call, is kept.
  if (lock && *lock) return;
  // The embedded engine keeps its lock tables in /tmp/firebird; Debian makes
  // that folder group firebird only, so an ordinary user needs one of its own.
  const char* def = "/tmp/firebird";
  // When /tmp/firebird is missing, it has to be created inside /tmp, so /tmp must be writable and
  // searchable. When it exists, it must itself be writable and searchable. An existing fb_init
  // that cannot be both read and written also rules it out.
  bool usable = access(def, F_OK) != 0 ? access("/tmp", W_OK | X_OK) == 0 : access(def, W_OK | X_OK) == 0;
  if (usable) {
    const std::string init = std::string(def) + "/fb_init";
    if (access(init.c_str(), F_OK) == 0 && access(init.c_str(), R_OK | W_OK) != 0) usable = false;
  }
  if (usable) return;
  // Otherwise each user gets a folder of their own: uid 1000 gives /tmp/vardum-firebird-1000 with
  // mode 0700. A failing mkdir, e.g. because the folder already exists, is not checked.
  const std::string own = "/tmp/vardum-firebird-" + std::to_string(getuid());
  mkdir(own.c_str(), 0700);
  setenv("FIREBIRD_LOCK", own.c_str(), 1);
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() { close(); }

void Connection::open(const ConnectionParams& params) {
  // Any earlier attachment is closed first, and the lock folder is settled before the engine
  // attaches.
  close();
  prepareFirebirdEnvironment();
  std::string dpb{static_cast<char>(isc_dpb_version1)};
  // Each parameter is a tag byte, a length byte and the value, cut to 255 bytes: user "abc"
  // appends the user tag, then 3, then "abc". The dialect is a one-byte value of 3, and the UTF-8
  // filename item has an empty value.
  auto add = [&dpb](int item, const std::string& v) {
    dpb += static_cast<char>(item);
    dpb += static_cast<char>(std::min<std::size_t>(v.size(), 255));
    dpb.append(v, 0, std::min<std::size_t>(v.size(), 255));
  };
  if (!params.user.empty()) add(isc_dpb_user_name, params.user);
  if (!params.password.empty()) add(isc_dpb_password, params.password);
  add(isc_dpb_lc_ctype, "WIN1250");
  add(isc_dpb_sql_dialect, std::string(1, '\3'));
  add(isc_dpb_utf8_filename, std::string());
  ISC_STATUS_ARRAY st;
  isc_db_handle h = 0;
  if (isc_attach_database(st, 0, params.database.c_str(), &h, static_cast<short>(dpb.size()), dpb.data()))
    throw DbError::fromStatus(st, "attach");
  adopt(h, params);
}

void Connection::adopt(isc_db_handle handle, const ConnectionParams& params) {
  close();
  handle_ = handle;
  params_ = params;
  ++generation_;
  open_ = true;
}

void Connection::txStarted(isc_tr_handle h) {
  std::lock_guard<std::mutex> g(txMutex_);
  txHandles_.push_back(h);
  // activeTx_ always mirrors the number of handles in the list.
  activeTx_ = static_cast<int>(txHandles_.size());
}

void Connection::txEnded(isc_tr_handle h) {
  std::lock_guard<std::mutex> g(txMutex_);
  auto it = std::find(txHandles_.begin(), txHandles_.end(), h);
  // A handle that is not in the list leaves the list unchanged, e.g. one already dropped by close.
  if (it != txHandles_.end()) txHandles_.erase(it);
  activeTx_ = static_cast<int>(txHandles_.size());
}

void Connection::close() noexcept {
  // open_ drops first, so isOpen answers false even when there is no handle to detach.
  open_ = false;
  if (handle_ == 0) return;
  // Kept statements are freed while their attachment still exists.
  cache_.clear();
  ISC_STATUS_ARRAY st;
  {
    // Transactions left active (windows still open at shutdown, a lost
    // server) would keep the attachment alive: end them first. Their objects
    // see the new generation and forget their handles.
    std::lock_guard<std::mutex> g(txMutex_);
    for (isc_tr_handle h : txHandles_) {
      isc_tr_handle copy = h;
      // A transaction that cannot be rolled back is disconnected instead. The calls get a copy
      // because they clear the handle they are given, while the list is cleared as a whole below.
      if (isc_rollback_transaction(st, &copy)) fb_disconnect_transaction(st, &copy);
    }
    txHandles_.clear();
    activeTx_ = 0;
    ++generation_;
  }
  if (isc_detach_database(st, &handle_)) {
    // Transactions still active or the attachment already gone: the handle
    // is dropped; the server rolls back what was left when it notices.
    handle_ = 0;
  }
  handle_ = 0;
}

bool Connection::ping() {
  // A closed connection answers false without contacting the server; otherwise fb_ping tells
  // whether the attachment still answers.
  if (!isOpen()) return false;
  ISC_STATUS_ARRAY st;
  return fb_ping(st, &handle_) == 0;
}

// ---------------------------------------------------------------- errors

namespace {

// The server ended this attachment (an administrator or the server's own
// shut-down): the status carries the shutdown notice and nothing else.
bool attachmentShutDown(std::span<const long> codes) {
  // Only a status holding exactly one code, the shutdown notice, counts; a shutdown code among
  // other codes does not.
  return codes.size() == 1 && codes.front() == isc_att_shutdown;
}

// The network between the station and the server failed.
bool networkLost(std::span<const long> codes) {
  // Any one of these codes anywhere in the status is enough.
  for (long code : codes) {
    switch (code) {
      case isc_network_error:
      case isc_net_read_err:
      case isc_net_write_err:
      case isc_lost_db_connection:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

ErrorAction classifyUnhandledError(bool terminating, bool isDatabaseError, std::span<const long> gdsCodes,
                                   bool connectionOk) {
  // The order matters. While terminating, and for any error that is not a database error, the
  // error is shown as usual. A shutdown notice on its own wins over a failed ping. A failed ping
  // or any network code means the network is gone.
  if (terminating || !isDatabaseError) return ErrorAction::ShowOrdinary;
  if (attachmentShutDown(gdsCodes)) return ErrorAction::Disconnected;
  if (!connectionOk || networkLost(gdsCodes)) return ErrorAction::NetworkFailure;
  return ErrorAction::ShowOrdinary;
}

// ---------------------------------------------------------------- TDM1

TDM1::TDM1(Tdm1Hooks hooks) : hooks_(std::move(hooks)), mainThread_(std::this_thread::get_id()) {
  // Each hook left empty gets its real behaviour here, so the rest of TDM1 calls hooks_ without
  // checks. mainThread_ records the constructing thread for newTransaction.
  if (!hooks_.tickMs)
    hooks_.tickMs = [] {
      return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
    };
  if (!hooks_.sleepMs)
    hooks_.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  if (!hooks_.backgroundTasks) hooks_.backgroundTasks = [] { return platform::backgroundTaskCount(); };
  if (!hooks_.terminating) hooks_.terminating = [] { return platform::shouldStop(); };
  if (!hooks_.requestTermination)
    hooks_.requestTermination = [] {
      if (QCoreApplication::instance()) QCoreApplication::quit();
    };
  if (!hooks_.exitProcess) hooks_.exitProcess = [](int status) { std::_Exit(status); };
  if (!hooks_.messages) hooks_.messages = std::make_shared<StderrSink>();
}

TDM1::~TDM1() {
  // The timer goes first, so tick cannot run against a connection that is closing.
  timer_.reset();
  conn_.close();
}

void TDM1::showMessage(const std::string& text) { hooks_.messages->showMessage(text); }

bool TDM1::open(const ConnectionParams& params) {
  try {
    // Only DbError is caught here. Success is judged afterwards by isOpen; on failure the message
    // is shown and termination is requested.
    conn_.open(params);
  } catch (const DbError& e) {
    // Not logged with the parameters: they hold the password.
    std::cerr << "vardum: database attach failed: " << e.what() << std::endl;
  }
  if (!conn_.isOpen()) {
    showMessage(kMsgCannotConnect);
    hooks_.requestTermination();
    return false;
  }
  afterConnect();
  return true;
}

void TDM1::close() { conn_.close(); }

void TDM1::afterConnect() {
  // lastConnect_ starts the renewal interval that tick measures. The database GUID is read again
  // on each connect and stays empty when the read fails; the calling thread's last error is
  // cleared.
  lastConnect_ = hooks_.tickMs();
  Value v;
  guid_.clear();
  if (oneValue(tekstySql::kGuidBazy, "POLE", {Value("GUID")}, v)) guid_ = util::Trim(v.toString());
  tlsLastError.clear();
}

Transaction TDM1::newTransaction(TxKind kind) {
  // Threads other than the constructing one poll every 10 ms while the connection is closed or
  // being renewed, and leave with SilentAbort once the program terminates. The constructing thread
  // goes straight on.
  if (std::this_thread::get_id() != mainThread_) {
    while (!conn_.isOpen() || renewing_) {
      if (hooks_.terminating()) throw SilentAbort();
      hooks_.sleepMs(10);
    }
    if (hooks_.terminating()) throw SilentAbort();
  }
  return Transaction(conn_, kind);
}

Statement TDM1::newStatement(TxKind kind, std::string sql) {
  return Statement(newTransaction(kind), std::move(sql));
}

Query TDM1::newQuery(TxKind kind, std::string sql) { return Query(newTransaction(kind), std::move(sql)); }

bool TDM1::savepoint(Transaction& tr, const std::string& name) {
  // An empty name throws. A failed savepoint statement only answers false, whereas
  // rollbackToSavepoint lets its error through.
  if (name.empty()) throw DbError(DbErrorKind::Other, "No savepoint name !");
  try {
    tr.executeImmediate("savepoint " + name);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

void TDM1::rollbackToSavepoint(Transaction& tr, const std::string& name) {
  if (name.empty()) throw DbError(DbErrorKind::Other, "No savepoint name !");
  tr.executeImmediate("rollback to " + name);
}

std::string TDM1::lastError() { return tlsLastError; }

bool TDM1::oneValue(std::string_view sql, std::string_view paramNames, const std::vector<Value>& values,
                    Value& result, Transaction* tr) {
  tlsLastError.clear();
  result = Value();
  try {
    std::optional<Statement> own;
    Statement* st;
    std::optional<Statement> shared;
    // With a transaction, the statement runs on it and the transaction is left open for the
    // caller. Without one, a fresh transaction is taken: read-only when the text starts with
    // "select " in any letter case, e.g. "SELECT X", and a write transaction otherwise, e.g. for
    // "insert ".
    if (tr) {
      shared.emplace(*tr, std::string(sql));
      st = &*shared;
    } else {
      std::string head(sql.substr(0, 7));
      for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      own.emplace(newStatement(head == "select " ? TxKind::ReadOnly : TxKind::Write, std::string(sql)));
      st = &*own;
    }
    if (!paramNames.empty()) {
      std::vector<std::string> names;
      std::size_t start = 0;
      for (;;) {
        // Names are split at ';' and trimmed, so "CENA;NAZWA" gives CENA and NAZWA. Only as many
        // parameters are set as there are both names and values.
        const std::size_t semi = paramNames.find(';', start);
        names.push_back(
            std::string(paramNames.substr(start, semi == std::string_view::npos ? semi : semi - start)));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
      }
      const std::size_t count = std::min(names.size(), values.size());
      for (std::size_t i = 0; i < count; ++i) {
        const std::string name = util::Trim(names[i]);
        const Value& v = values[i];
        if (v.isNull()) {
          st->setParam(name, Value());
          continue;
        }
        const ColumnInfo info = st->paramInfo(name);
        // An empty text goes in as null when the parameter allows null. A value that is not a date
        // or time, given for a date parameter, is converted, and an invalid result throws.
        // Everything else is passed as it is.
        if (v.kind() == Value::Kind::Text && v.toString().empty() && info.nullable) {
          st->setParam(name, Value());
        } else if (info.isDateTime() && v.kind() != Value::Kind::Timestamp && v.kind() != Value::Kind::Date &&
                   v.kind() != Value::Kind::Time) {
          const QDateTime dt = v.toDateTime();
          if (!dt.isValid())
            throw DbError(DbErrorKind::Other,
                          "Nieprawidłowa data w parametrze " + name + ": " + v.toString());
          st->setParam(name, Value(dt));
        } else {
          st->setParam(name, v);
        }
      }
    }
    st->execute();
    bool gotRow = true;
    // With no result columns, the answer is the affected-row count. With no row, it is null for
    // one column or an array sized cols for more, and the call returns false. One column answers
    // its value; more answer the whole row as an array.
    const std::size_t cols = st->fieldCount();
    if (cols == 0) {
      result = Value(static_cast<long long>(st->rowsAffected()));
    } else if (st->eof()) {
      gotRow = false;
      result = cols == 1 ? Value() : Value(ValueArray(cols));
    } else if (cols == 1) {
      result = st->field(std::size_t{0});
    } else {
      result = Value(ValueArray(st->row()));
    }
    st->close();
    // Only a transaction taken here is committed; a caller's transaction stays open.
    if (!tr) st->transaction().commit();
    return gotRow;
  } catch (const std::exception& e) {
    // Any std::exception, not only database errors, ends as false, with its text kept for
    // lastError on this thread.
    tlsLastError = e.what();
    return false;
  }
}

bool TDM1::oneValue(std::string_view sql, std::string_view paramNames, const std::vector<Value>& values,
                    Value& result, const Value& def, Transaction* tr) {
  const bool ok = oneValue(sql, paramNames, values, result, tr);
  // def replaces the result both on an error and when no row came back, e.g. -1 for a missing
  // component line in zapisz_kaucje_wiersza.
  if (!ok) result = def;
  return ok;
}

QDateTime TDM1::serverTime() {
  const std::uint64_t now = hooks_.tickMs();
  {
    std::lock_guard<std::mutex> g(timeMutex_);
    // Within kServerTimeCacheMs of the last read, the cached server time is moved forward by the
    // elapsed ticks: read at tick 1000 and asked at tick 1400, it answers the cached time plus 400
    // ms. The check now >= cachedTick_ keeps a tick that went backwards from underflowing the
    // unsigned difference.
    if (timeCached_ && now >= cachedTick_ && now - cachedTick_ <= kServerTimeCacheMs)
      return cachedTime_.addMSecs(static_cast<qint64>(now - cachedTick_));
  }
  Value v;
  if (connected() && oneValue(tekstySql::kCzasSerwera, "", {}, v) && v.kind() == Value::Kind::Timestamp) {
    std::lock_guard<std::mutex> g(timeMutex_);
    cachedTime_ = v.toDateTime();
    cachedTick_ = now;
    timeCached_ = true;
    return cachedTime_;
  }
  std::lock_guard<std::mutex> g(timeMutex_);
  // When the server cannot be asked, the cached value is still moved forward, however long ago it
  // was read. Only with no cache at all does the local clock answer.
  if (timeCached_ && now >= cachedTick_) return cachedTime_.addMSecs(static_cast<qint64>(now - cachedTick_));
  return QDateTime::currentDateTime();
}

void TDM1::tick() {
  // Renewal runs only on an open, idle connection: no renewal under way, no background task,
  // kRenewalIntervalMs elapsed since the last connect, and no active transaction. Background tasks
  // are checked once more just before the close.
  if (!conn_.isOpen() || renewing_) return;
  if (hooks_.backgroundTasks() > 0) return;
  if (hooks_.tickMs() - lastConnect_.load() < kRenewalIntervalMs) return;
  if (conn_.activeTransactions() > 0) return;
  if (hooks_.backgroundTasks() > 0) return;
  // renewing_ holds other threads in newTransaction while the connection is closed and reopened
  // with the same parameters.
  renewing_ = true;
  const ConnectionParams params = conn_.params();
  conn_.close();
  try {
    conn_.open(params);
  } catch (const DbError& e) {
    std::cerr << "vardum: database renewal failed: " << e.what() << std::endl;
  }
  renewing_ = false;
  // A failed reconnect halts the program with the disconnected message.
  if (!conn_.isOpen()) {
    haltWithMessage(kMsgDisconnected);
    return;
  }
  afterConnect();
}

void TDM1::startTimer() {
  if (timer_) return;
  timer_ = std::make_unique<QTimer>();
  // Ticks every 1000 ms; a second call keeps the existing timer.
  timer_->setInterval(1000);
  timer_->callOnTimeout([this] { tick(); });
  timer_->start();
}

bool TDM1::testConnection() { return conn_.ping(); }

void TDM1::haltWithMessage(const std::string& message) {
  showMessage(message);
  hooks_.requestTermination();
  // After the message, termination is requested and the process exits with kExitConnectionLost
  // through the exitProcess hook.
  hooks_.exitProcess(kExitConnectionLost);
}

bool TDM1::handleUnhandledError(const std::exception& e) {
  const auto* dbError = dynamic_cast<const DbError*>(&e);
  const bool isDb = dbError != nullptr;
  bool ok = true;
  // The server is pinged only for database errors, and only while the program is not terminating;
  // otherwise the connection counts as fine.
  if (isDb && !hooks_.terminating()) ok = testConnection();
  const std::span<const long> codes =
      isDb ? std::span<const long>(dbError->gdsCodes()) : std::span<const long>();
  switch (classifyUnhandledError(hooks_.terminating(), isDb, codes, ok)) {
    // true tells the caller to show the error as usual; false follows a halt.
    case ErrorAction::ShowOrdinary:
      return true;
    case ErrorAction::Disconnected:
      haltWithMessage(kMsgDisconnected);
      return false;
    case ErrorAction::NetworkFailure:
      haltWithMessage(kMsgNetworkFailure);
      return false;
  }
  return true;
}

}  // namespace vardum::db
