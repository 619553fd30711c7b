/*
 * Splits isql-style script text into statements, follows SET TERM changes of the terminator,
 * records the line where each statement starts, and drops tool commands such as COMMIT and most
 * SET forms. runScript clears the connection's statement cache, then runs each statement in a
 * write transaction of its own and commits it, tagging any error with the source and line. The
 * remaining functions create a database and attach to it again, grant a user rights on every
 * non-system object, and drop the open database.
 */
#include "db/script_runner.h"

#include "db/statement_wire.h"
#include "util/text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace vardum::db {

namespace {

std::string upperWords(std::string_view s, std::size_t words) {
  // The first `words` words of s, upper-case, single-spaced.
  std::string out;
  std::size_t i = 0, taken = 0;
  while (i < s.size() && taken < words) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j == i) break;
    if (!out.empty()) out += ' ';
    for (std::size_t k = i; k < j; ++k)
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
    ++taken;
    i = j;
  }
  return out;
}

// Commands of the isql tool that are not SQL.
bool isToolCommand(const std::string& stmt) {
  const std::string w2 = upperWords(stmt, 2);
  const std::string w1 = upperWords(stmt, 1);
  // COMMIT lines are dropped because runScript already commits each statement on its own.
  if (w1 == "COMMIT" || w1 == "COMMIT WORK" || upperWords(stmt, 2) == "COMMIT WORK") return true;
  if (w1 != "SET") return false;
  // These three SET forms are SQL that the server runs, so they are kept.
  static const char* kSql[] = {"SET GENERATOR", "SET STATISTICS", "SET TRANSACTION"};
  for (const char* k : kSql)
    if (w2 == k) return false;
  return true;  // SET NAMES, SET SQL DIALECT, SET AUTODDL, SET ECHO, SET BAIL, SET LIST, ...
}

}  // namespace

std::vector<ScriptStatement> splitScript(std::string_view text) {
  std::vector<ScriptStatement> out;
  std::string term = ";";
  std::string cur;
  // startLine 0 means no non-space character of the current statement has been seen yet; the first
  // one fixes the line reported for it.
  int line = 1, startLine = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto flush = [&]() {
    std::string s = util::Trim(cur);
    cur.clear();
    const int at = startLine;
    startLine = 0;
    if (s.empty()) return;
    const std::string head = upperWords(s, 2);
    // "SET TERM ^ ;" ends at the old ";" and arrives here as "SET TERM ^", making "^" the
    // terminator. A later "SET TERM ; ^" ends at "^" and restores ";". Without a third word the
    // terminator is kept.
    if (head == "SET TERM") {
      // "SET TERM <new>" (its old terminator already stripped).
      std::istringstream words(s);
      std::string w1, w2, nt;
      words >> w1 >> w2 >> nt;
      if (!nt.empty()) term = nt;
      return;
    }
    if (isToolCommand(s)) return;
    out.push_back({std::move(s), at});
  };
  while (i < n) {
    const char c = text[i];
    if (startLine == 0 && !std::isspace(static_cast<unsigned char>(c))) startLine = line;
    if (c == '\n') ++line;
    // Quoted text is copied whole, so a terminator or comment sign inside quotes is not acted on;
    // an unclosed quote runs to the end of the text.
    if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < n && text[j] != c) {
        if (text[j] == '\n') ++line;
        ++j;
      }
      j = std::min(j + 1, n);
      cur.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
      // A comment before any statement text does not set the statement's start line; the newline
      // is left for the next pass to count.
      if (startLine == line && util::Trim(cur).empty()) startLine = 0;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      std::size_t j = text.find("*/", i + 2);
      j = (j == std::string_view::npos) ? n : j + 2;
      line += static_cast<int>(
          std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(j), '\n'));
      if (util::Trim(cur).empty()) startLine = 0;
      // The block comment is replaced by one space so the words on either side do not join.
      cur += ' ';
      i = j;
      continue;
    }
    // The terminator is tried only after quotes and comments, so terminators inside them are not
    // seen.
    if (text.substr(i, term.size()) == term) {
      flush();
      i += term.size();
      continue;
    }
    cur += c;
    ++i;
  }
  // Text after the last terminator still becomes a statement.
  flush();
  return out;
}

void runScript(Connection& conn, std::string_view text, const std::string& sourceName) {
  // A script may change what kept statements were prepared against: they
  // are prepared again afterwards.
  conn.statementCache().clear();
  // Statements run before a failing one stay committed. The error message names the source
  // ("skrypt" when none is given) and the statement's start line.
  for (const ScriptStatement& s : splitScript(text)) {
    Transaction tr(conn, TxKind::Write);
    try {
      tr.executeImmediate(s.sql);
      tr.commit();
    } catch (const DbError& e) {
      throw e.withMessage((sourceName.empty() ? std::string("skrypt") : sourceName) + ", wiersz " +
                          std::to_string(s.line) + ": " + e.what());
    }
  }
}

void runScriptFile(Connection& conn, const std::string& path) {
  // The file is read in binary so its bytes reach the splitter unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DbError(DbErrorKind::Other, "Nie można odczytać pliku " + path + ".");
  std::stringstream ss;
  ss << in.rdbuf();
  runScript(conn, ss.str(), path);
}

namespace {
std::string quoted(const std::string& s, char q) {
  std::string r(1, q);
  for (char c : s) {
    // A quote character is doubled: O'Brien in single quotes becomes 'O''Brien'.
    if (c == q) r += q;
    r += c;
  }
  return r + q;
}
}  // namespace

void createDatabase(Connection& conn, const ConnectionParams& params) {
  conn.close();
  prepareFirebirdEnvironment();
  std::string sql = "CREATE DATABASE " + quoted(params.database, '\'');
  if (!params.user.empty()) sql += " USER " + quoted(params.user, '\'');
  if (!params.password.empty()) sql += " PASSWORD " + quoted(params.password, '\'');
  sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250";
  ISC_STATUS_ARRAY st;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // With a null database handle, this execute-immediate call runs CREATE DATABASE and leaves db
  // attached to the new file.
  if (isc_dsql_execute_immediate(st, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
    throw DbError::fromStatus(st, "create database");
  // The attachment made by CREATE DATABASE has no connection character set;
  // attach again in WIN1250.
  ISC_STATUS_ARRAY st2;
  // Errors from this detach are not checked; conn.open then attaches with the given parameters.
  isc_detach_database(st2, &db);
  conn.open(params);
}

void grantAllTo(Connection& conn, const std::string& user) {
  // The user name is spliced into the SQL unquoted, so only a letter followed by letters, digits
  // and underscores is let through.
  if (!std::regex_match(user, std::regex("[A-Za-z][A-Za-z0-9_]*")))
    throw DbError(DbErrorKind::Other, "Nieprawidłowa nazwa użytkownika bazy: " + user);
  // A loop over each kind of user object, every name quoted; the user name
  // is checked above.
  const auto each = [&](const std::string& column, const std::string& table, const std::string& grant) {
    // For tables this yields "for select trim(rdb$relation_name) from rdb$relations where ... into
    // :n do execute statement 'grant all on "' || n || '" to U';", with each object name in double
    // quotes.
    return "for select trim(" + column + ") from " + table +
           " where coalesce(rdb$system_flag, 0) = 0 into :n do execute statement '" + grant +
           " \"' || n || '\" to " + user + "'; ";
  };
  const std::string block = "execute block as declare n varchar(63); begin " +
                            each("rdb$relation_name", "rdb$relations", "grant all on") +
                            each("rdb$procedure_name", "rdb$procedures", "grant execute on procedure") +
                            each("rdb$generator_name", "rdb$generators", "grant usage on generator") +
                            each("rdb$exception_name", "rdb$exceptions", "grant usage on exception") + "end";
  Transaction tr(conn, TxKind::Write);
  tr.executeImmediate(block);
  tr.commit();
}

void dropDatabase(Connection& conn) {
  if (!conn.isOpen()) return;
  ISC_STATUS_ARRAY st;
  // A failed drop throws and leaves the connection open; conn.close() runs only after a successful
  // drop.
  if (isc_drop_database(st, conn.handle())) throw DbError::fromStatus(st, "drop database");
  conn.close();
}

}  // namespace vardum::db
