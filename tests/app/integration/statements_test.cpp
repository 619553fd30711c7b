// Every SQL statement the station runs must prepare against the schema built
// from db/schema. The libraries list the texts they run (db/named_sql.h);
// statements of parts whose texts are not listed yet are kept in
// tests/db/data/statements.sql (entries separated by blank lines, each a
// comment line naming the operation followed by the statement).

#include "app/sql_texts.h"
#include "db/db_error.h"
#include "db/payment_change.h"
#include "db/sql_texts.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "fiscal/receipt_source.h"
#include "reports/history.h"
#include "reports/table_issue.h"
#include "sales/sql_texts.h"
#include "terminals/sql_texts.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

using vardum::db::ListaSql;
using vardum::db::NazwaneSql;

ListaSql readStatements(const std::string& path) {
  std::ifstream in(path);
  ListaSql entries;
  NazwaneSql current;
  std::string line;
  int lineNo = 0;
  auto flush = [&] {
    std::string& sql = current.tekst;
    while (!sql.empty() && (sql.back() == '\n' || sql.back() == ' ')) sql.pop_back();
    if (!sql.empty() && sql.back() == ';') sql.pop_back();
    if (!sql.empty()) entries.push_back(current);
    current = {};
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      flush();
      continue;
    }
    if (current.tekst.empty() && line.rfind("-- ", 0) == 0) {
      current.nazwa = "statements.sql:" + std::to_string(lineNo + 1) + " " + line.substr(3);
      continue;
    }
    current.tekst += line + "\n";
  }
  flush();
  return entries;
}

struct Biblioteka {
  const char* nazwa;
  ListaSql lista;
};

class StatementsPrepare : public vardum::testing::DatabaseTest {
 protected:
  void prepareAll(const ListaSql& lista, const char* skad) {
    for (const auto& entry : lista) {
      vardum::db::Transaction tr(station().connection(), vardum::db::TxKind::Write);
      vardum::db::Statement st(tr, entry.tekst);
      try {
        st.prepare();
      } catch (const vardum::db::DbError& e) {
        ADD_FAILURE() << skad << ": " << entry.nazwa << "\n" << entry.tekst << "\n-> " << e.what();
      }
      tr.rollback();
    }
  }
};

TEST_F(StatementsPrepare, EveryListedStatementPrepares) {
  const Biblioteka biblioteki[] = {
      {"db", vardum::db::tekstySql::lista()},
      {"fiscal", vardum::fiscal::TZrodloDokumentowDb::tekstySql()},
      {"terminals", vardum::terminals::tekstySql::lista()},
      {"sales", vardum::sales::tekstySql()},
      {"app", vardum::app::tekstySql::lista()},
      {"db payment change", vardum::db::tekstySqlZmianyPlatnosci()},
      {"reports history", vardum::reports::tekstySqlHistorii()},
      {"reports table issue", vardum::reports::tekstySqlWydania()},
  };
  for (const auto& b : biblioteki) {
    EXPECT_FALSE(b.lista.empty()) << b.nazwa;
    // One name per statement: a failure names the one that broke.
    std::set<std::string> nazwy;
    for (const auto& s : b.lista) EXPECT_TRUE(nazwy.insert(s.nazwa).second) << b.nazwa << ": " << s.nazwa;
    prepareAll(b.lista, b.nazwa);
  }
}

TEST_F(StatementsPrepare, EveryStatementNotListedYetPrepares) {
  const ListaSql reszta = readStatements(VARDUM_SOURCE_DIR "/tests/db/data/statements.sql");
  // The file holds dozens of statements; far fewer means it was misread.
  ASSERT_GE(reszta.size(), 50u);
  prepareAll(reszta, "hand-kept");
}

}  // namespace
