#include "tests/support/test_database.h"

#include "db/script_runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>

namespace fs = std::filesystem;

namespace vardum::testing {

namespace {

std::string env(const char* name, const char* def = "") {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(def);
}

std::string makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "vardum-db-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw db::DbError(db::DbErrorKind::Other, "mkdtemp failed");
  // A server running as another user must be able to create its file here.
  fs::permissions(pattern, fs::perms::all);
  return pattern;
}

std::vector<std::string> schemaFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(VARDUM_SOURCE_DIR) / "db" / "schema"))
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

void buildSchema(db::Connection& conn) {
  for (const std::string& f : schemaFiles()) db::runScriptFile(conn, f);
}

// Everything of the schema for an ordinary user (server tests).
void grantAll(db::Connection& conn, const std::string& user) {
  if (!std::regex_match(user, std::regex("[A-Za-z][A-Za-z0-9_]*")))
    throw db::DbError(db::DbErrorKind::Other, "Nieprawidłowa nazwa użytkownika testów");
  const std::string block =
      "execute block as declare n varchar(63); begin "
      "for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 into :n "
      "do "
      "execute statement 'grant all on \"' || n || '\" to " +
      user +
      "'; "
      "for select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 into "
      ":n do "
      "execute statement 'grant execute on procedure \"' || n || '\" to " +
      user +
      "'; "
      "for select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 into "
      ":n do "
      "execute statement 'grant usage on generator \"' || n || '\" to " +
      user +
      "'; "
      "for select trim(rdb$exception_name) from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0 into "
      ":n do "
      "execute statement 'grant usage on exception \"' || n || '\" to " +
      user +
      "'; "
      "end";
  db::Transaction tr(conn, db::TxKind::Write);
  tr.executeImmediate(block);
  tr.commit();
}

// The schema is built once per process into a template file; each embedded
// test database is a copy of it.
struct Template {
  std::string dir;
  std::string file;
  ~Template() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

const std::string& templateFile() {
  static Template t;
  static std::once_flag once;
  std::call_once(once, [] {
    t.dir = makeTempDir();
    t.file = t.dir + "/template.fdb";
    db::Connection conn;
    db::createDatabase(conn, {t.file, "SYSDBA", ""});
    buildSchema(conn);
    conn.close();
  });
  return t.file;
}

}  // namespace

std::string TestDatabase::serverAddress() { return env("VARDUM_TEST_SERVER"); }

TestDatabase::TestDatabase() {
  dir_ = makeTempDir();
  const std::string server = serverAddress();
  if (server.empty()) {
    const std::string file = dir_ + "/test.fdb";
    fs::copy_file(templateFile(), file);
    params_ = {file, "SYSDBA", ""};
    admin_ = params_;
    return;
  }
  onServer_ = true;
  const std::string path = server + ":" + dir_ + "/test.fdb";
  admin_ = {path, env("VARDUM_TEST_DBA_USER", "SYSDBA"), env("VARDUM_TEST_DBA_PASSWORD")};
  db::Connection conn;
  db::createDatabase(conn, admin_);
  buildSchema(conn);
  const std::string user = env("VARDUM_DB_USER");
  if (!user.empty()) {
    grantAll(conn, user);
    params_ = {path, user, env("VARDUM_DB_PASSWORD")};
  } else {
    params_ = admin_;
  }
  conn.close();
}

TestDatabase::~TestDatabase() {
  if (onServer_) {
    try {
      db::Connection conn;
      conn.open(admin_);
      db::dropDatabase(conn);
    } catch (const std::exception&) {
    }
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::unique_ptr<db::TDM1> TestDatabase::openStation(const std::string& stationId, db::Tdm1Hooks hooks) {
  auto dm = std::make_unique<db::TDM1>(std::move(hooks));
  dm->setStationId(stationId);
  if (!dm->open(params_)) throw db::DbError(db::DbErrorKind::ConnectionLost, "Test station could not attach");
  return dm;
}

void DatabaseTest::SetUp() {
  db_ = std::make_unique<TestDatabase>();
  station_ = db_->openStation();
}

void DatabaseTest::TearDown() {
  station_.reset();
  db_.reset();
}

void TestDatabase::execAsOwner(const std::string& sql) {
  db::Connection conn;
  conn.open(admin_);
  db::Transaction tr(conn, db::TxKind::Write);
  tr.executeImmediate(sql);
  tr.commit();
  if (onServer_ && params_.user != admin_.user) grantAll(conn, params_.user);
}

void DatabaseTest::exec(const std::string& sql) { db_->execAsOwner(sql); }

}  // namespace vardum::testing
