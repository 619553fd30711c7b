#pragma once

// Values that travel between the program and the database: parameters and
// fields. Text is UTF-8 inside the program (it travels in WIN1250); exact
// numerics (NUMERIC(18,2), NUMERIC(18,4)) are long double; integers int64.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vardum::db {

// Contents of a binary blob (or bytes to write into one).
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

class Value;
// Several columns of a one-value query, indexed from 0.
using ValueArray = std::vector<Value>;

class Value {
 public:
  enum class Kind { Null, Int, Number, Text, Date, Time, Timestamp, Blob, Array };
  using Storage = std::variant<std::monostate, std::int64_t, long double, std::string, QDate, QTime,
                               QDateTime, Bytes, ValueArray>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(std::int64_t{v}) {}
  Value(long v) : v_(std::int64_t{v}) {}
  Value(long long v) : v_(std::int64_t{v}) {}
  Value(unsigned v) : v_(std::int64_t{v}) {}
  Value(double v) : v_(static_cast<long double>(v)) {}
  Value(long double v) : v_(v) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const QString& s) : v_(s.toStdString()) {}
  Value(QDate d) : v_(d) {}
  Value(QTime t) : v_(t) {}
  Value(QDateTime t) : v_(t) {}
  Value(Bytes b) : v_(std::move(b)) {}
  Value(ValueArray a) : v_(std::move(a)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return v_.index() == 0; }
  const Storage& storage() const { return v_; }

  // Conversions in the manner of data-set fields: null gives the default;
  // numbers and numeric texts convert between each other; a text that is no
  // number gives the default.
  std::int64_t toInt64(std::int64_t def = 0) const;
  int toInt(int def = 0) const { return static_cast<int>(toInt64(def)); }
  long double toNumber(long double def = 0) const;
  // Null gives ""; numbers in plain decimal notation; dates ISO; blobs raw.
  std::string toString() const;
  QString toQString() const { return QString::fromStdString(toString()); }
  QDate toDate() const;             // from a date or timestamp; invalid otherwise
  QTime toTime() const;             // from a time or timestamp; invalid otherwise
  QDateTime toDateTime() const;     // from a date, timestamp or ISO text; invalid otherwise
  Bytes toBytes() const;            // a blob, or the bytes of a text
  const ValueArray& array() const;  // empty for a non-array

  bool operator==(const Value& other) const { return v_ == other.v_; }

 private:
  Storage v_;
};

// Conventions for written columns.
// Optional text: trimmed, cut to `width` characters, null when empty.
Value optText(std::string_view text, std::size_t width);
// Integer reference: null when below 1.
Value optRef(std::int64_t id);

}  // namespace vardum::db
