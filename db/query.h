#pragma once

// Buffered query: fetches all rows when opened and scrolls them on the
// client (Firebird 3 has no scrollable cursors). Same ownership rules for the
// transaction as Statement.

#include "db/statement.h"

#include <string>
#include <string_view>
#include <vector>

namespace vardum::db {

class Query {
 public:
  Query(Transaction& tr, std::string sql = {}) : st_(tr, std::move(sql)) {}
  Query(Transaction&& owned, std::string sql = {}) : st_(std::move(owned), std::move(sql)) {}

  void setSql(std::string sql);
  const std::string& sql() const { return st_.sql(); }
  bool hasParam(std::string_view name) const { return st_.hasParam(name); }
  void setParam(std::string_view name, Value value) { st_.setParam(name, std::move(value)); }
  ColumnInfo paramInfo(std::string_view name) { return st_.paramInfo(name); }

  // Executes and fetches every row; positions on the first. A statement
  // without a result set just runs (rowsAffected() tells how many rows).
  void open();
  void close();
  bool active() const { return active_; }

  bool isEmpty() const { return rows_.empty(); }
  int recordCount() const { return static_cast<int>(rows_.size()); }
  // 1-based number of the current row; 0 when empty.
  int recNo() const { return rows_.empty() ? 0 : pos_ + 1; }
  // Moves to row `n` (1-based, clamped to the rows); false when empty.
  bool moveTo(int n);
  void first();
  void last();
  void next();   // past the last row sets eof() and stays on the last
  void prior();  // before the first sets bof() and stays on the first
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }

  std::size_t fieldCount() const { return st_.fieldCount(); }
  const ColumnInfo& column(std::size_t i) const { return st_.column(i); }
  int fieldIndex(std::string_view name) const { return st_.fieldIndex(name); }
  // Field of the current row; null when the query is empty.
  const Value& field(std::size_t i) const;
  const Value& field(std::string_view name) const;  // throws DbError when no such column
  const std::vector<std::vector<Value>>& rows() const { return rows_; }
  std::int64_t rowsAffected() const { return affected_; }

  Transaction& transaction() { return st_.transaction(); }
  Statement& statement() { return st_; }

 private:
  Statement st_;
  std::vector<std::vector<Value>> rows_;
  int pos_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool active_ = false;
  std::int64_t affected_ = 0;
};

}  // namespace vardum::db
