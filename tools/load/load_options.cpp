/*
 * Turns the `vardum-jxt-load` command line into `Options`, rebuilds the command line a worker
 * process gets, and assembles the database connection. `parseOptions` reads options as name/value
 * pairs. `workerArguments` passes on only the options a worker needs. `connectionFor` takes user
 * and password from the environment, and falls back to a private state file of KEY=VALUE lines
 * when either is missing. Errors come back through the `error` out-parameter along with an empty
 * result.
 */
#include "tools/load/load_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace vardum::load {

// Printed for a command line that cannot be parsed.
const char* const kUsage =
    "usage: vardum-jxt-load [--stations N] [--items M] [--per-receipt K] [--tables T]\n"
    "                       [--operator ID] [--retries R] [--state FILE | --database HOST/PORT:PATH]\n"
    "       vardum-jxt-load --leakcheck CYCLES [--state FILE | --database ...]\n"
    "The station user comes from VARDUM_DB_USER / VARDUM_DB_PASSWORD or the state file\n"
    "of scripts/run-server.sh (default ~/.local/share/Kelvarro/vardum.jxt/server/station.env).\n"
    "A step that meets a lock conflict, update conflict or deadlock is tried again up to R times\n"
    "(default 5); any other error stops that station, the others finish.\n";

// Every option takes a value, so a trailing name without one fails. A repeated option keeps its
// last value. `--worker` and `--retries` may be 0, while the other numbers must be at least 1.
std::optional<Options> parseOptions(const QStringList& args, std::string& error) {
  Options o;
  const std::map<QString, int*> liczby = {{"--stations", &o.stations},      {"--items", &o.items},
                                          {"--per-receipt", &o.perReceipt}, {"--tables", &o.tables},
                                          {"--operator", &o.operatorId},    {"--leakcheck", &o.leakCycles},
                                          {"--worker", &o.worker},          {"--retries", &o.retries}};
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (i + 1 >= args.size()) {
      error = "missing value after " + a.toStdString();
      return std::nullopt;
    }
    const QString v = args[++i];
    if (auto it = liczby.find(a); it != liczby.end()) {
      bool ok = false;
      *it->second = v.toInt(&ok);
      if (!ok || *it->second < (a == "--worker" || a == "--retries" ? 0 : 1)) {
        error = "not a positive number: " + a.toStdString() + " " + v.toStdString();
        return std::nullopt;
      }
    } else if (a == "--state") {
      o.state = v.toStdString();
    } else if (a == "--database") {
      o.database = v.toStdString();
    } else if (a == "--run") {
      o.run = v.toStdString();
    } else {
      error = "unknown option " + a.toStdString();
      return std::nullopt;
    }
  }
  // Station counts above 99 are refused.
  if (o.stations > 99) {
    error = "at most 99 stations";
    return std::nullopt;
  }
  return o;
}

// Leaves out the station count, `--leakcheck`, `--state` and `--database`; the worker's number is
// given as `--worker`.
QStringList workerArguments(const Options& o, int worker) {
  return {"--worker",      QString::number(worker),       "--items",  QString::number(o.items),
          "--per-receipt", QString::number(o.perReceipt), "--tables", QString::number(o.tables),
          "--operator",    QString::number(o.operatorId), "--run",    QString::fromStdString(o.run),
          "--retries",     QString::number(o.retries)};
}

namespace {

// Unset and empty variables both give an empty string.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// KEY=VALUE lines of a file that only its owner (this user) may read.
std::map<std::string, std::string> readPrivateFile(const std::string& path, std::string& error) {
  // A missing or unreadable file gives an error and an empty map.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = "no state file " + path +
            " (start scripts/run-server.sh, or set VARDUM_DB_USER and VARDUM_DB_PASSWORD)";
    return {};
  }
  // The file must belong to the real user and have no group or other permission bits, so mode 0600
  // passes and 0640 is refused.
  if (st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    error = "the state file " + path + " must be yours and readable by you only (mode 600)";
    return {};
  }
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  // Lines without "=" are skipped. A line is split at its first "=", so a value may itself contain
  // "="; nothing is trimmed, and a repeated key keeps its last value.
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

}  // namespace

db::ConnectionParams connectionFor(const Options& o, std::string& error) {
  db::ConnectionParams p;
  p.database = env("VARDUM_DB_DATABASE");
  p.user = env("VARDUM_DB_USER");
  p.password = env("VARDUM_DB_PASSWORD");
  // The state file is read only when the user or password is missing from the environment. It then
  // supplies both, replacing either one that was set, while a database already given in the
  // environment is kept.
  if (p.user.empty() || p.password.empty()) {
    std::string state = o.state;
    // Without `--state`, the file is looked for under `XDG_DATA_HOME`, or under
    // `HOME/.local/share` when that variable is empty.
    if (state.empty()) {
      const std::string data =
          env("XDG_DATA_HOME").empty() ? env("HOME") + "/.local/share" : env("XDG_DATA_HOME");
      state = data + "/Kelvarro/vardum.jxt/server/station.env";
    }
    auto values = readPrivateFile(state, error);
    // An empty map ends the call with default parameters.
    if (values.empty()) return {};
    p.user = values["VARDUM_DB_USER"];
    p.password = values["VARDUM_DB_PASSWORD"];
    if (p.database.empty()) p.database = values["VARDUM_DB_DATABASE"];
  }
  // `--database` overrides both the environment and the state file.
  if (!o.database.empty()) p.database = o.database;
  if (p.database.empty()) {
    error = "no database: give --database or --state";
    return {};
  }
  return p;
}

}  // namespace vardum::load
