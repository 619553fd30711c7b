/*
 * Implements the fixed number and date formats. FormatNumber rounds to a whole count of the
 * smallest unit and splits it into whole and fraction digits, and FormatQuantity trims that
 * output. ParseNumber normalises separators and checks the shape before from_chars reads the
 * value. The date functions map separators onto "/". ApplyProgramFormats installs the program
 * locale and resets the C numeric locale.
 */
#include "util/formats.h"

#include <charconv>
#include <clocale>
#include <cmath>

#include "util/text.h"

namespace vardum::util {

std::string FormatNumber(long double value, int decimals, bool thousands) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  long double scale = 1.0L;
  for (int i = 0; i < decimals; ++i) scale *= 10.0L;
  const long double q = value * scale;
  // Rounds half away from zero with a small bias, so values just below halfway because of binary
  // representation still round up: 2.345 at two places gives q near 234.5, and 234.5 + 0.5001
  // truncates to 235.
  const long double steps = q >= 0.0L ? std::trunc(q + 0.5001L) : std::trunc(q - 0.5001L);
  // The sign is taken from the rounded steps, so -0.001 at two places prints "0,00" rather than
  // "-0,00".
  const bool negative = steps < 0.0L;
  const auto whole = static_cast<unsigned long long>(std::fabs(steps));
  const auto unit = static_cast<unsigned long long>(scale);
  std::string intPart = std::to_string(whole / unit);
  if (thousands) {
    // Separators are inserted from the right in steps of three: "1234567" becomes "1 234 567".
    for (int at = static_cast<int>(intPart.size()) - 3; at > 0; at -= 3) {
      intPart.insert(static_cast<std::size_t>(at), 1, kThousandsSeparator);
    }
  }
  std::string out = negative ? "-" + intPart : intPart;
  if (decimals > 0) {
    std::string frac = std::to_string(whole % unit);
    out += kDecimalSeparator;
    // The fraction is zero-padded to full width: 5 hundredths becomes "05", giving "0,05".
    out += std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  }
  return out;
}

std::string FormatQuantity(long double value) {
  std::string text = FormatNumber(value, 4);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == kDecimalSeparator) text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::optional<long double> ParseNumber(std::string_view input) {
  std::string text = Trim(input);
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    // A UTF-8 non-breaking space is the two bytes C2 A0, and both are skipped.
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {  // non-breaking space
      ++i;
      continue;
    }
    // Commas become points, so "1 234,5" is read as "1234.5", while "1,234.5" turns into "1.234.5"
    // and fails the check for a single point.
    clean += c == ',' ? '.' : c;
  }
  if (clean.empty()) return std::nullopt;
  std::size_t pos = 0;
  // The accepted shape is an optional sign, then digits with at most one point. A lone sign or a
  // lone point has no digits and is rejected, while "5." and ".5" pass.
  if (clean[pos] == '-' || clean[pos] == '+') ++pos;
  bool digits = false;
  bool point = false;
  for (; pos < clean.size(); ++pos) {
    if (clean[pos] >= '0' && clean[pos] <= '9') {
      digits = true;
    } else if (clean[pos] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // from_chars never looks at the C locale (which Qt sets from the machine).
  const char* begin = clean.c_str();
  // from_chars accepts a leading "-" but not a "+", so the plus is stepped over.
  if (*begin == '+') ++begin;
  long double value = 0;
  const auto [end, ec] = std::from_chars(begin, clean.c_str() + clean.size(), value);
  if (ec != std::errc() || end != clean.c_str() + clean.size()) return std::nullopt;
  return value;
}

std::string FormatDate(const QDate& date) {
  // An invalid date formats as an empty string.
  if (!date.isValid()) return {};
  return date.toString(QString::fromLatin1(kShortDateFormat)).toStdString();
}

std::optional<QDate> ParseDate(std::string_view text) {
  std::string t = Trim(text);
  for (char& c : t) {
    if (c == '.' || c == '-') c = kDateSeparator;
  }
  // The single-letter format accepts one- or two-digit days and months.
  const QDate date = QDate::fromString(QString::fromStdString(t), QStringLiteral("d/M/yyyy"));
  if (!date.isValid()) return std::nullopt;
  return date;
}

QLocale ProgramLocale() {
  // Polish uses "," and a blank group separator; the number options keep
  // the look stable whatever the machine's locale is.
  QLocale locale(QLocale::Polish, QLocale::Poland);
  // OmitGroupSeparator keeps toString and the spin boxes from writing group separators.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

void ApplyProgramFormats() {
  QLocale::setDefault(ProgramLocale());
  // The C library reads and writes numbers with "." whatever the machine's
  // regional settings (Qt's start-up takes them into the C locale).
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace vardum::util
