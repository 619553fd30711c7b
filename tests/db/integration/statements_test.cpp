// Every SQL statement the station runs must prepare against the schema built
// from db/schema. The statements live in tests/db/data/statements.sql: blocks
// separated by blank lines, each a comment line naming the operation followed
// by the statement.

#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct StatementEntry {
  std::string operation;
  std::string sql;
  int line = 0;
};

std::vector<StatementEntry> readStatements(const std::string& path) {
  std::ifstream in(path);
  std::vector<StatementEntry> entries;
  StatementEntry current;
  std::string line;
  int lineNo = 0;
  auto flush = [&] {
    while (!current.sql.empty() && (current.sql.back() == '\n' || current.sql.back() == ' ')) {
      current.sql.pop_back();
    }
    if (!current.sql.empty() && current.sql.back() == ';') current.sql.pop_back();
    if (!current.sql.empty()) entries.push_back(current);
    current = {};
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      flush();
      continue;
    }
    if (current.sql.empty() && line.rfind("-- ", 0) == 0) {
      current.operation = line.substr(3);
      continue;
    }
    if (current.sql.empty()) current.line = lineNo;
    current.sql += line + "\n";
  }
  flush();
  return entries;
}

class StatementsPrepare : public vardum::testing::DatabaseTest {};

TEST_F(StatementsPrepare, EveryStatementPrepares) {
  const auto entries = readStatements(VARDUM_SOURCE_DIR "/tests/db/data/statements.sql");
  // The file holds well over a hundred statements; far fewer means it was misread.
  ASSERT_GE(entries.size(), 100u);

  for (const auto& entry : entries) {
    vardum::db::Transaction tr(station().connection(), vardum::db::TxKind::Write);
    vardum::db::Statement st(tr, entry.sql);
    try {
      st.prepare();
    } catch (const vardum::db::DbError& e) {
      ADD_FAILURE() << "statements.sql:" << entry.line << " (" << entry.operation << ")\n"
                    << entry.sql << "\n-> " << e.what();
    }
    tr.rollback();
  }
}

}  // namespace
