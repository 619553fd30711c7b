/*
 * Compares dot-separated version texts part by part, and the first differing part decides.
 */
#include "app/support/wersje.h"

#include <QStringList>

namespace vardum::support {

int porownajWersje(const QString& a, const QString& b) {
  if (a == b) return 0;
  const QStringList pa = a.split(QLatin1Char('.'));
  const QStringList pb = b.split(QLatin1Char('.'));
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    // A missing part counts as "0", so "3.1" equals "3.1.0".
    const QString x = i < pa.size() ? pa[i] : QStringLiteral("0");
    const QString y = i < pb.size() ? pb[i] : QStringLiteral("0");
    bool okX = false;
    bool okY = false;
    const qulonglong nx = x.toULongLong(&okX);
    const qulonglong ny = y.toULongLong(&okY);
    if (okX && okY) {
      if (nx != ny) return nx < ny ? -1 : 1;
      continue;
    }
    // When either part is not a whole number, text order decides, so "10a" comes before "9a".
    const int c = QString::compare(x, y);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

}  // namespace vardum::support
