#pragma once

// Runs SQL scripts (the schema files) and creates database files.

#include "db/connection.h"

#include <string>
#include <string_view>
#include <vector>

namespace vardum::db {

struct ScriptStatement {
  std::string sql;  // without the terminator
  int line = 0;     // 1-based line where the statement starts
};

// Splits a script into statements: the terminator is ";" until "SET TERM x ;"
// changes it; comments ("--" lines and "/* */") and literals are respected;
// isql-only commands (SET TERM, SET NAMES, SET SQL DIALECT, SET AUTODDL,
// COMMIT, ...) are dropped; "SET GENERATOR" and "SET STATISTICS" are kept.
std::vector<ScriptStatement> splitScript(std::string_view text);

// Runs every statement of `text` (UTF-8) in its own transaction, committing
// after each (so DDL takes effect for the next statement). Throws DbError
// naming `sourceName` and the line of the failing statement.
void runScript(Connection& conn, std::string_view text, const std::string& sourceName = {});
void runScriptFile(Connection& conn, const std::string& path);

// Creates a new database (page size 8192, default character set WIN1250) at
// params.database (a path, or host:path through a server) and leaves `conn`
// attached to it. Throws DbError.
void createDatabase(Connection& conn, const ConnectionParams& params);

// Grants `user` everything of the schema: all rights on every table and
// view, execute on every procedure, usage of every generator and exception
// (an ordinary user that stations connect as through a server). The name
// must be a plain identifier (letters, digits, "_", a letter first), else
// DbError. Run by the database owner.
void grantAllTo(Connection& conn, const std::string& user);

// Drops the database `conn` is attached to (tests); conn ends closed.
void dropDatabase(Connection& conn);

}  // namespace vardum::db
