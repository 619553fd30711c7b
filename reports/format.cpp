/*
 * Formats money amounts for printouts with two fixed decimals after a comma and spaces between
 * thousands, optionally followed by the złoty sign.
 */
#include "reports/format.h"

#include <cmath>

namespace vardum::reports {

QString kwota2(long double v) {
  const long long grosze = std::llround(static_cast<double>(v * 100));
  const long long a = grosze < 0 ? -grosze : grosze;
  QString calosc = QString::number(a / 100);
  // Inserts a space every three digits counting from the right, stopping before position 0:
  // "1234567" gets a space at 4, then at 1, giving "1 234 567".
  for (int i = calosc.size() - 3; i > 0; i -= 3) calosc.insert(i, ' ');
  return (grosze < 0 ? QStringLiteral("-") : QString()) + calosc + ',' +
         QStringLiteral("%1").arg(a % 100, 2, 10, QChar('0'));
}

QString kwotaWaluty(long double v) { return kwota2(v) + QStringLiteral(" zł"); }

}  // namespace vardum::reports
