/*
 * Converts values between kinds in the manner of data-set fields, and builds the nullable values
 * written into columns. Numeric texts go through parseNumber, which accepts a comma as the decimal
 * separator. Numbers print through numberText in plain decimal form with at most ten places. Dates
 * convert only among date-like kinds and ISO-style texts; other kinds give the caller's default,
 * an empty result or an invalid Qt value.
 */
#include "db/statement_value.h"
#include "util/text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vardum::db {

namespace {

// Succeeds only when the whole trimmed text is consumed and strtold reports no range error. "12,5"
// becomes "12.5"; "1,234.5" becomes "1.234.5" and is rejected.
bool parseNumber(const std::string& text, long double& out) {
  const std::string t = util::Trim(text);
  if (t.empty()) return false;
  std::string s = t;
  for (char& c : s)
    if (c == ',') c = '.';
  errno = 0;
  char* end = nullptr;
  const long double v = std::strtold(s.c_str(), &end);
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// 2.5 prints as "2.5000000000" and is stripped to "2.5". A tiny negative such as -1e-11 prints as
// "-0.0000000000", which reduces to "-0" and then becomes "0".
std::string numberText(long double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.10Lf", v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

std::int64_t Value::toInt64(std::int64_t def) const {
  switch (kind()) {
    case Kind::Int:
      return std::get<std::int64_t>(v_);
    case Kind::Number:
      // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
      return static_cast<std::int64_t>(std::llround(std::get<long double>(v_)));
    case Kind::Text: {
      long double d;
      return parseNumber(std::get<std::string>(v_), d) ? static_cast<std::int64_t>(std::llround(d)) : def;
    }
    default:
      return def;
  }
}

long double Value::toNumber(long double def) const {
  switch (kind()) {
    case Kind::Int:
      return static_cast<long double>(std::get<std::int64_t>(v_));
    case Kind::Number:
      return std::get<long double>(v_);
    case Kind::Text: {
      long double d;
      return parseNumber(std::get<std::string>(v_), d) ? d : def;
    }
    default:
      return def;
  }
}

std::string Value::toString() const {
  switch (kind()) {
    case Kind::Null:
      return {};
    case Kind::Int:
      return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Number:
      return numberText(std::get<long double>(v_));
    case Kind::Text:
      return std::get<std::string>(v_);
    case Kind::Date:
      return std::get<QDate>(v_).toString(Qt::ISODate).toStdString();
    case Kind::Time:
      return std::get<QTime>(v_).toString("HH:mm:ss").toStdString();
    case Kind::Timestamp:
      return std::get<QDateTime>(v_).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    case Kind::Blob:
      return std::get<Bytes>(v_).data;
    case Kind::Array:
      return {};
  }
  return {};
}

QDate Value::toDate() const {
  if (kind() == Kind::Date) return std::get<QDate>(v_);
  if (kind() == Kind::Timestamp) return std::get<QDateTime>(v_).date();
  // Goes through toDateTime, so a text in any of its three accepted forms yields its date part.
  if (kind() == Kind::Text) return toDateTime().date();
  return {};
}

QTime Value::toTime() const {
  if (kind() == Kind::Time) return std::get<QTime>(v_);
  if (kind() == Kind::Timestamp) return std::get<QDateTime>(v_).time();
  return {};
}

QDateTime Value::toDateTime() const {
  switch (kind()) {
    case Kind::Timestamp:
      return std::get<QDateTime>(v_);
    case Kind::Date:
      return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    case Kind::Text: {
      const QString s = QString::fromStdString(util::Trim(std::get<std::string>(v_)));
      QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
      if (!t.isValid()) t = QDateTime::fromString(s, "yyyy-MM-dd HH:mm:ss");
      if (!t.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid()) t = QDateTime(d, QTime(0, 0));
      }
      return t;
    }
    default:
      return {};
  }
}

Bytes Value::toBytes() const {
  if (kind() == Kind::Blob) return std::get<Bytes>(v_);
  if (kind() == Kind::Text) return Bytes{std::get<std::string>(v_)};
  return {};
}

const ValueArray& Value::array() const {
  // A static object, so the returned reference stays valid after this Value is gone.
  static const ValueArray empty;
  if (kind() == Kind::Array) return std::get<ValueArray>(v_);
  return empty;
}

Value optText(std::string_view text, std::size_t width) {
  std::string t = util::Trim(text);
  // Cut to `width` characters (UTF-8 code points).
  std::size_t chars = 0, i = 0;
  while (i < t.size()) {
    if (chars == width) {
      t.resize(i);
      break;
    }
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // The lead byte gives the sequence length; a continuation or malformed byte counts as one
    // character of one byte. With width 2, "żółw" is cut after byte 4. Trimming happens before the
    // cut, so "ab cd" with width 3 keeps "ab ".
    i += (c < 0x80) ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    ++chars;
  }
  if (t.empty()) return Value();
  return Value(std::move(t));
}

// Zero and negative ids give null; the cast selects the long long constructor.
Value optRef(std::int64_t id) { return id < 1 ? Value() : Value(static_cast<long long>(id)); }

}  // namespace vardum::db
