#pragma once

// Conversions between the program's values and Firebird's wire formats;
// shared by the statement, the script runner and the tests.

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <string>
#include <string_view>

namespace vardum::db::wire {

// UTF-8 to WIN1250; a character WIN1250 cannot hold throws DbError naming it.
std::string toWire(std::string_view utf8);
std::string fromWire(std::string_view cp1250);

// Scaled integer of a decimal value: 12.345 with scale -2 gives 1235 (half
// away from zero, decided on the decimal digits, not on binary noise).
// Throws DbError when it does not fit 64 bits.
std::int64_t toScaled(long double value, int scale);
long double fromScaled(std::int64_t value, int scale);

ISC_DATE encodeDate(QDate d);
QDate decodeDate(ISC_DATE d);
ISC_TIME encodeTime(QTime t);
QTime decodeTime(ISC_TIME t);

}  // namespace vardum::db::wire
