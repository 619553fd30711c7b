/*
 * On open, every row of the Statement is buffered in rows_. pos_ is a 0-based index into those
 * rows, and the moving methods set the eof_ and bof_ flags beside it. close resets all of it.
 */
#include "db/query.h"

#include "db/db_error.h"

#include <algorithm>

namespace vardum::db {

void Query::setSql(std::string sql) {
  close();
  st_.setSql(std::move(sql));
}

void Query::open() {
  // Closing first drops the rows of an earlier run, so rows_ holds only this execution.
  close();
  st_.execute();
  if (st_.hasResultSet()) {
    while (!st_.eof()) {
      rows_.push_back(st_.row());
      st_.next();
    }
    affected_ = 0;
  } else {
    affected_ = st_.rowsAffected();
  }
  active_ = true;
  first();
}

void Query::close() {
  st_.close();
  rows_.clear();
  pos_ = 0;
  eof_ = bof_ = true;
  active_ = false;
  affected_ = 0;
}

bool Query::moveTo(int n) {
  if (rows_.empty()) {
    eof_ = bof_ = true;
    return false;
  }
  // A row number of 0 or below goes to row 1, and one beyond the end goes to the last row.
  pos_ = std::clamp(n, 1, recordCount()) - 1;
  eof_ = bof_ = false;
  return true;
}

void Query::first() {
  moveTo(1);
  bof_ = true;
  eof_ = rows_.empty();
}

void Query::last() {
  moveTo(recordCount());
  // After last(), eof() reads true even when there are rows; bof() reads true only when the query
  // is empty.
  eof_ = true;
  bof_ = rows_.empty();
}

void Query::next() {
  if (rows_.empty() || pos_ + 1 >= recordCount()) {
    eof_ = true;
    return;
  }
  ++pos_;
  eof_ = bof_ = false;
}

void Query::prior() {
  if (rows_.empty() || pos_ == 0) {
    bof_ = true;
    return;
  }
  --pos_;
  eof_ = bof_ = false;
}

const Value& Query::field(std::size_t i) const {
  static const Value null;
  // The index is checked against the statement's columns before emptiness, so a bad index throws
  // even on an empty query.
  if (i >= st_.fieldCount())
    throw DbError(DbErrorKind::Other, "Nie znaleziono pola nr " + std::to_string(i) + ".");
  if (rows_.empty()) return null;
  return rows_[static_cast<std::size_t>(pos_)][i];
}

const Value& Query::field(std::string_view name) const {
  const int i = st_.fieldIndex(name);
  if (i < 0) throw DbError(DbErrorKind::Other, "Nie znaleziono pola " + std::string(name) + ".");
  return field(static_cast<std::size_t>(i));
}

}  // namespace vardum::db
