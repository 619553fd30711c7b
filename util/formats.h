#pragma once

// The program's one number and date format: decimal separator ",",
// thousands separator a blank, date "dd/mm/yyyy". It never follows the
// machine's locale. Every parse and format helper of money and quantities
// goes through these functions.

#include <QDate>
#include <QLocale>
#include <optional>
#include <string>
#include <string_view>

namespace vardum::util {

inline constexpr char kDecimalSeparator = ',';
inline constexpr char kThousandsSeparator = ' ';
inline constexpr char kDateSeparator = '/';
inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";  // QDate notation of dd/mm/yyyy

// `value` rounded to `decimals` places (with the 0.5001 rule) and written
// with ","; with `thousands` the whole part is grouped by blanks in threes.
std::string FormatNumber(long double value, int decimals, bool thousands = false);
// Money: two decimals, no grouping ("1234,50").
inline std::string FormatMoney(long double value) { return FormatNumber(value, 2); }
// Quantity: up to four decimals without trailing zeros ("1,5", "2").
std::string FormatQuantity(long double value);

// Reads a number written with "," or "." as decimal separator, blanks
// (also non-breaking) as thousands separators and an optional sign;
// nullopt when the text is not a number.
std::optional<long double> ParseNumber(std::string_view text);

std::string FormatDate(const QDate& date);
// Reads "dd/mm/yyyy" (also with "." or "-"); nullopt when not a valid date.
std::optional<QDate> ParseDate(std::string_view text);

// A QLocale with our separators, for widgets that take a locale (spin boxes,
// validators): Polish names, "," decimal point, blank group separator.
QLocale ProgramLocale();
// Makes ProgramLocale() the application's default locale and keeps the C
// library's numbers in "." form; called once at start-up, after which later
// changes of the machine's regional settings are not followed.
void ApplyProgramFormats();

}  // namespace vardum::util
