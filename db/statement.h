#pragma once

// Unbuffered statement: prepare, bind named parameters, execute, walk the
// rows forward. Preparing takes a statement of the same text from the
// connection's cache when one is kept there, and the prepared statement goes
// back to the cache when this object is destroyed or given another text. A statement either shares a
// transaction (it must not outlive it) or owns one (made by TDM1::newStatement(kind)); an owned transaction
// ends by its kind's default action when the statement is destroyed.

#include "db/named_params.h"
#include "db/prepared_statement.h"
#include "db/statement_value.h"
#include "db/transaction.h"

#include <ibase.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::db {

class Statement {
 public:
  Statement(Transaction& tr, std::string sql = {});
  Statement(Transaction&& owned, std::string sql = {});
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Replaces the text (UTF-8, ":NAME" parameters); drops the prepared state
  // and the bound values.
  void setSql(std::string sql);
  const std::string& sql() const { return sql_; }

  // Prepares when not prepared yet (execute() does it too).
  void prepare();
  bool prepared() const;

  // Parameters by name (case-insensitive). setParam before prepare is allowed.
  // An unknown name throws DbError.
  const std::vector<std::string>& paramNames() const { return parsed_.names; }
  bool hasParam(std::string_view name) const;
  void setParam(std::string_view name, Value value);
  // Declared type of a parameter (prepares); throws DbError for an unknown name.
  ColumnInfo paramInfo(std::string_view name);
  void clearParams();

  // Runs the statement. With a result set the cursor is opened and the first
  // row fetched (eof() tells whether there was one); EXECUTE PROCEDURE and
  // DML with RETURNING give their single row the same way.
  void execute();
  // Moves to the next row; false (and eof()) after the last.
  bool next();
  bool eof() const { return eof_; }
  void close();  // closes an open cursor

  bool hasResultSet() const;  // the statement has output columns
  std::size_t fieldCount() const { return columns().size(); }
  const ColumnInfo& column(std::size_t i) const { return columns().at(i); }
  int fieldIndex(std::string_view name) const;  // -1 when absent
  const Value& field(std::size_t i) const;
  // Throws DbError when there is no field of that name.
  const Value& field(std::string_view name) const;
  const std::vector<Value>& row() const { return row_; }
  // Rows inserted, updated or deleted by the last execute().
  std::int64_t rowsAffected() const;

  Transaction& transaction() { return *tr_; }

 private:
  void unprepare() noexcept;
  const std::vector<ColumnInfo>& columns() const;
  // Prepares the text on the server (the cache had no statement for it).
  std::unique_ptr<PreparedStatement> prepareOnServer();
  void bindParams();
  void readRow();

  std::unique_ptr<Transaction> owned_;
  Transaction* tr_;
  std::string sql_;
  ParsedSql parsed_;
  std::vector<std::optional<Value>> values_;  // per distinct name
  std::string wireSql_;                       // the text as sent to the server: the cache key
  std::unique_ptr<PreparedStatement> p_;
  bool cursorOpen_ = false;
  bool eof_ = true;
  std::vector<Value> row_;
};

}  // namespace vardum::db
