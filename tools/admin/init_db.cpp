// init-db: creates an embedded database file from the schema scripts beside
// the program (schema/*.sql, with --demo also schema/demo/*.sql), writes the
// connection file "vardum.jxt.ini" and, with --demo, the station settings
// that start a station on the demo resort. With --grant USER the ordinary
// user that stations attach as through a server gets every right on the
// schema (scripts/run-server.sh).

#include "db/connection.h"
#include "db/db_error.h"
#include "db/script_runner.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "tools/admin/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vardum::admin {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> scriptsIn(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string envOr(const char* name, const std::string& def) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : def;
}

// The demo resort's firm, warehouses, station number, sale point and register.
void writeDemoStationSettings() {
  platform::SettingsStore store;
  store.writeInteger("vardum.jxt", "Firma", 1);
  store.writeInteger("vardum.jxt", "MagazynTowarow", 1);
  store.writeInteger("vardum.jxt", "MagazynUslug", 2);
  store.writeInteger("vardum.jxt", "NumerStanowiska", 1);
  store.writeString("vardum.jxt", "Bar", "BAR1");
  store.writeString("EdycjaFaktury", "WymusPrefix", "PA");
}

int initDb(const QStringList& args) {
  std::string path;
  std::string programDir = platform::programFolder();
  bool programDirGiven = false;
  bool demo = false;
  std::string grantUser;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == "--demo") {
      demo = true;
    } else if (args[i] == "--grant" && i + 1 < args.size()) {
      grantUser = args[++i].toStdString();
    } else if (args[i] == "--program-dir" && i + 1 < args.size()) {
      programDir = args[++i].toStdString();
      programDirGiven = true;
    } else if (path.empty() && !args[i].startsWith("--")) {
      path = args[i].toStdString();
    } else {
      std::fprintf(stderr,
                   "usage: vardum-jxt-admin init-db PATH [--demo] [--grant USER] [--program-dir DIR]\n");
      return 2;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr,
                 "usage: vardum-jxt-admin init-db PATH [--demo] [--grant USER] [--program-dir DIR]\n");
    return 2;
  }
  std::error_code ec;
  const fs::path dbPath = fs::absolute(path, ec);
  if (fs::exists(dbPath, ec)) {
    std::fprintf(stderr, "init-db: %s already exists; not overwritten\n", dbPath.string().c_str());
    return 1;
  }

  const fs::path schemaDir = fs::path(platform::programFolder()) / "schema";
  const std::vector<std::string> schema = scriptsIn(schemaDir);
  const std::vector<std::string> demoScripts =
      demo ? scriptsIn(schemaDir / "demo") : std::vector<std::string>{};
  if (schema.empty() || (demo && demoScripts.empty())) {
    std::fprintf(stderr, "init-db: no schema scripts in %s\n", schemaDir.string().c_str());
    return 1;
  }

  db::ConnectionParams params;
  params.database = dbPath.string();
  params.user = envOr("VARDUM_DB_USER", "SYSDBA");
  params.password = envOr("VARDUM_DB_PASSWORD", "");

  db::Connection conn;
  try {
    db::createDatabase(conn, params);
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "init-db: cannot create %s: %s\n", dbPath.string().c_str(), e.what());
    return 1;
  }
  try {
    for (const auto& f : schema) db::runScriptFile(conn, f);
    for (const auto& f : demoScripts) db::runScriptFile(conn, f);
    if (!grantUser.empty()) db::grantAllTo(conn, grantUser);
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "init-db: %s\n", e.what());
    db::dropDatabase(conn);  // nothing half-built stays behind
    return 1;
  }
  conn.close();

  // The connection file holds the password: readable by its owner only. It
  // goes beside the program unless the program folder is read-only (an
  // installed package): then into the user's settings folder, where the
  // station looks first.
  std::string iniFolder = programDir;
  if (!programDirGiven && ::access(programDir.c_str(), W_OK) != 0) {
    iniFolder = platform::SettingsStore::configFolder();
    fs::create_directories(iniFolder, ec);
  }
  const std::string iniPath = (fs::path(iniFolder) / db::kConnectionFileName).string();
  platform::IniFile ini = platform::IniFile::load(iniPath);
  ini.writeRaw("Polaczenie", "SerwerBaza", params.database);
  ini.writeRaw("Polaczenie", "SerwerSkrot", "demo");
  ini.writeRaw("Polaczenie", "Uzytkownik", params.user);
  ini.writeRaw("Polaczenie", "Haslo", params.password);
  if (!ini.save(iniPath, 0600)) {
    std::fprintf(stderr, "init-db: cannot write %s\n", iniPath.c_str());
    return 1;
  }
  fs::permissions(iniPath, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);

  if (demo) writeDemoStationSettings();
  std::printf("init-db: created %s%s; connection file %s\n", dbPath.string().c_str(),
              demo ? " with the demo resort" : "", iniPath.c_str());
  return 0;
}

const bool registered = registerCommand(
    {"init-db", "init-db PATH [--demo] [--grant USER] [--program-dir DIR]   create an embedded database",
     initDb});

}  // namespace
}  // namespace vardum::admin
