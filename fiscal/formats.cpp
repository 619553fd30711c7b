/*
 * Turns station values into frame text: text fields as device bytes, quantities, grosze amounts
 * and integers as bytes, and numbers and currency for display as QString. Each helper sets its
 * decimal separator itself, either by replacing the '.' of the conversion or by building the text
 * from integer parts.
 */
#include "fiscal/formats.h"

#include "fiscal/transport.h"

#include <cmath>
#include <cstdio>

namespace vardum::fiscal::format {

QByteArray pole(const QString& text, int maxBytes) {
  QByteArray bytes = doUrzadzenia(text);
  for (char& c : bytes) {
    // Control bytes become spaces only after encoding, so the cut below counts bytes as they go to
    // the device.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  if (maxBytes >= 0 && bytes.size() > maxBytes) bytes.truncate(maxBytes);
  return bytes;
}

QString lewe(const QString& text, int n) { return text.left(n); }

QByteArray ilosc(long double value, char separator) {
  char buf[64];
  // %.4Lf rounds to four decimals first. Then trailing zeros go: 2.5 gives "2.5000" and then
  // "2.5", and 3 gives "3". A value of -0.00001 gives "-0.0000", which strips to "-0" and then
  // becomes "0".
  std::snprintf(buf, sizeof buf, "%.4Lf", value);
  QByteArray s(buf);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  s.replace('.', separator);
  return s;
}

QByteArray kwota(std::int64_t grosze) {
  const bool minus = grosze < 0;
  // Negating grosze+1 and then adding 1 cannot overflow, even for the smallest int64. For example,
  // -5 gives a=5, then "0.05", then "-0.05".
  const std::uint64_t a =
      minus ? static_cast<std::uint64_t>(-(grosze + 1)) + 1 : static_cast<std::uint64_t>(grosze);
  QByteArray s = QByteArray::number(static_cast<qulonglong>(a / 100)) + '.' +
                 QByteArray::number(static_cast<qulonglong>(a % 100)).rightJustified(2, '0');
  return minus ? '-' + s : s;
}

QByteArray kwotaNieujemna(std::int64_t grosze) { return kwota(grosze < 0 ? 0 : grosze); }

QByteArray liczba(std::int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

QString liczbaTekst(long double value) {
  // Up to 15 significant digits, as the station's number-to-text does.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", value);
  QString s = QString::fromLatin1(buf);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString waluta(long double value) {
  // The sign is judged on the rounded grosze, so -0.004 rounds to -0, which is not below zero and
  // gets no minus. 1234.5 gives 123450, "1 234" and then "1 234,50 zł".
  const long double rounded = std::round(value * 100.0L);
  const bool minus = rounded < 0;
  const long long grosze = static_cast<long long>(minus ? -rounded : rounded);
  QString whole = QString::number(grosze / 100);
  // A space goes in every three digits from the right, never before the first digit. For
  // "1234567", spaces go in at 4 and then at 1, giving "1 234 567".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(' '));
  QString s = whole + QLatin1Char(',') + QString::number(grosze % 100).rightJustified(2, QLatin1Char('0')) +
              QStringLiteral(" zł");
  return minus ? QLatin1Char('-') + s : s;
}

}  // namespace vardum::fiscal::format
