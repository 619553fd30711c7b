#pragma once

// Options of vardum-jxt-load and where its stations' connection comes from.

#include "db/connection.h"

#include <QStringList>

#include <optional>
#include <string>

namespace vardum::load {

struct Options {
  int stations = 10;
  int items = 100;       // per station
  int perReceipt = 1;    // items on each bill
  int tables = 5;        // shared tables 201, 202, …
  int operatorId = 1;    // the operator who authorises the settlements
  int leakCycles = 0;    // > 0: the leak check instead of the load run
  int retries = 5;       // tries again of a step that met a conflict
  std::string state;     // state file of scripts/run-server.sh
  std::string database;  // connection string (else VARDUM_DB_DATABASE or the state file)
  // Internal: a station process of a load run.
  int worker = -1;
  std::string run;
};

// Parses the arguments (without the program name); nothing and `error` set
// when they are wrong.
std::optional<Options> parseOptions(const QStringList& args, std::string& error);
QStringList workerArguments(const Options& o, int worker);
extern const char* const kUsage;

// The station user's connection: VARDUM_DB_DATABASE, VARDUM_DB_USER and
// VARDUM_DB_PASSWORD from the environment, else the state file (which must
// belong to this user and be readable by nobody else); --database wins for
// the connection string. Empty database and `error` set when not found.
db::ConnectionParams connectionFor(const Options& o, std::string& error);

}  // namespace vardum::load
