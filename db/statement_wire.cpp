#include "db/statement_wire.h"

#include "db/db_error.h"
#include "util/text_codec.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vardum::db::wire {

std::string toWire(std::string_view utf8) {
  try {
    return util::toCp1250(utf8);
  } catch (const util::EncodingError& e) {
    throw DbError(
        DbErrorKind::Other,
        std::string("Tekstu nie można zapisać w bazie danych (znak spoza strony kodowej WIN1250): ") +
            e.what());
  }
}

std::string fromWire(std::string_view cp1250) { return util::fromCp1250(cp1250); }

std::int64_t toScaled(long double value, int scale) {
  const int digits = -scale;  // decimal places kept
  if (!std::isfinite(value)) throw DbError(DbErrorKind::Other, "Nieprawidłowa wartość liczbowa.");
  if (std::fabs(value) * std::pow(10.0L, digits) >= 9.2e18L)
    throw DbError(DbErrorKind::Other, "Wartość liczbowa poza zakresem.");
  // Print with a few more digits than kept and round on the decimal text, so
  // that 0.285 (binary 0.28499999...) becomes 29 hundredths as written.
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*Lf", digits + 6, std::fabs(value));
  const std::string s = buf;
  const std::size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  frac.resize(static_cast<std::size_t>(digits + 6), '0');
  std::int64_t r = 0;
  for (char c : intPart) r = r * 10 + (c - '0');
  for (int i = 0; i < digits; ++i) r = r * 10 + (frac[static_cast<std::size_t>(i)] - '0');
  if (frac[static_cast<std::size_t>(digits)] >= '5') ++r;
  return value < 0 ? -r : r;
}

namespace {
// Powers of ten up to 10^18, exact in long double (a 64-bit mantissa): every
// scaled column of every fetched row divides by one of them, and powl costs
// far more than the division.
constexpr int kPotegi = 19;
constexpr auto kPotegaDziesieciu = [] {
  std::array<long double, kPotegi> p{};
  p[0] = 1.0L;
  for (int i = 1; i < kPotegi; ++i) p[i] = p[i - 1] * 10.0L;
  return p;
}();
long double potega10(int n) { return n < kPotegi ? kPotegaDziesieciu[n] : std::pow(10.0L, n); }
}  // namespace

long double fromScaled(std::int64_t value, int scale) {
  if (scale == 0) return static_cast<long double>(value);
  if (scale < 0) return static_cast<long double>(value) / potega10(-scale);
  return static_cast<long double>(value) * potega10(scale);
}

namespace {
// ISC dates count days from 17 November 1858 (the Modified Julian Day origin).
constexpr qint64 kIscEpochJulianDay = 2400001;
}  // namespace

ISC_DATE encodeDate(QDate d) { return static_cast<ISC_DATE>(d.toJulianDay() - kIscEpochJulianDay); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kIscEpochJulianDay); }
ISC_TIME encodeTime(QTime t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

}  // namespace vardum::db::wire
