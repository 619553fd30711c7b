#include "tests/support/test_database.h"

#include "db/script_runner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// A hash of the schema scripts, so that a template never outlives a change.
std::string schemaHash() {
  std::string all;
  for (const std::string& f : schemaFiles()) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    all += ss.str();
  }
  return std::to_string(std::hash<std::string>{}(all));
}

// Building the schema takes long, so it is built once into a template file
// (shared by the test processes of a run under a file lock, named after the
// schema's contents so that it never outlives a change) and copied for each
// database. `server` empty: embedded; else a server on this machine.
std::string templateFile(const std::string& server, const db::ConnectionParams& admin,
                         const std::string& user) {
  std::string tag = server.empty() ? std::string("embedded") : server;
  for (char& c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const std::string file = (fs::temp_directory_path() / ("vardum-template-" + std::to_string(getuid()) + "-" +
                                                         tag + "-" + schemaHash() + ".fdb"))
                               .string();
  const std::string lockPath = file + ".lock";
  const int fd = open(lockPath.c_str(), O_CREAT | O_RDWR, 0600);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) throw db::DbError(db::DbErrorKind::Other, "Cannot lock " + lockPath);
  try {
    if (!fs::exists(file)) {
      const std::string dir = makeTempDir();
      db::Connection conn;
      db::ConnectionParams p = admin;
      p.database = (server.empty() ? std::string() : server + ":") + dir + "/template.fdb";
      db::createDatabase(conn, p);
      buildSchema(conn);
      if (!user.empty()) db::grantAllTo(conn, user);
      conn.close();
      // Copied under a temporary name and renamed: a reader never sees half a file.
      fs::copy_file(dir + "/template.fdb", file + ".new", fs::copy_options::overwrite_existing);
      fs::rename(file + ".new", file);
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } catch (...) {
    flock(fd, LOCK_UN);
    close(fd);
    throw;
  }
  flock(fd, LOCK_UN);
  close(fd);
  return file;
}

}  // namespace

std::string TestDatabase::serverAddress() { return env("VARDUM_TEST_SERVER"); }

TestDatabase::TestDatabase() {
  dir_ = makeTempDir();
  const std::string server = serverAddress();
  if (server.empty()) {
    const std::string file = dir_ + "/test.fdb";
    params_ = {file, "SYSDBA", ""};
    fs::copy_file(templateFile("", params_, ""), file);
    admin_ = params_;
    return;
  }
  onServer_ = true;
  const std::string path = server + ":" + dir_ + "/test.fdb";
  admin_ = {path, env("VARDUM_TEST_DBA_USER", "SYSDBA"), env("VARDUM_TEST_DBA_PASSWORD")};
  const std::string user = env("VARDUM_DB_USER");
  fs::copy_file(templateFile(server, admin_, user), dir_ + "/test.fdb");
  if (!user.empty())
    params_ = {path, user, env("VARDUM_DB_PASSWORD")};
  else
    params_ = admin_;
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
  if (onServer_ && params_.user != admin_.user) db::grantAllTo(conn, params_.user);
}

void TestDatabase::runScriptAsOwner(const std::string& path) {
  db::Connection conn;
  conn.open(admin_);
  db::runScriptFile(conn, path);
  if (onServer_ && params_.user != admin_.user) db::grantAllTo(conn, params_.user);
}

void DatabaseTest::exec(const std::string& sql) {
  db_->execAsOwner(sql);
  // The first station's kept statements were prepared before this change
  // (a trigger made or dropped to inject a fault): it prepares them again,
  // as a station does after its attachment is renewed.
  if (station_ && station_->connected()) station_->connection().statementCache().clear();
}

}  // namespace vardum::testing
