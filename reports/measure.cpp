/*
 * Measures report text in millimetres on a hidden 1200 dpi image, so results do not depend on the
 * screen. czcionkaQt turns a report font into a QFont and flagiTekstu chooses alignment and
 * wrapping flags; the renderer uses both as well, so the heights measured here match what it
 * draws.
 */
#include "reports/measure.h"

#include <QFontMetricsF>
#include <QImage>

namespace vardum::reports {
namespace {

constexpr double kDpi = 1200;
constexpr double kPxNaMm = kDpi / 25.4;

// A single 1×1 image, built on first call, serves only as the paint device whose resolution the
// font metrics use; 1200 / 0.0254 ≈ 47244 dots per metre.
const QImage& powierzchnia() {
  static const QImage obraz = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    i.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    i.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    return i;
  }();
  return obraz;
}

}  // namespace

QFont czcionkaQt(const Czcionka& c) {
  QFont f(c.rodzina);
  f.setPointSizeF(c.punkty);
  f.setBold(c.pogrubiona);
  f.setItalic(c.kursywa);
  f.setUnderline(c.podkreslona);
  f.setStrikeOut(c.przekreslona);
  return f;
}

int flagiTekstu(Wyrownanie w) {
  int a = Qt::AlignTop | Qt::TextWordWrap;
  switch (w) {
    case Wyrownanie::DoLewej:
      return a | Qt::AlignLeft;
    case Wyrownanie::DoSrodka:
      return a | Qt::AlignHCenter;
    case Wyrownanie::DoPrawej:
      return a | Qt::AlignRight;
  }
  return a;
}

double wysokoscTekstuMm(const QString& tekst, const Czcionka& c, double szerokoscMm) {
  const QFontMetricsF m(czcionkaQt(c), &powierzchnia());
  // An empty text still takes one line's height.
  if (tekst.isEmpty()) return m.height() / kPxNaMm;
  // The 1e7 px height leaves the box open downward so only the width wraps; left alignment is used
  // because alignment does not change the wrapped height.
  const QRectF r =
      m.boundingRect(QRectF(0, 0, szerokoscMm * kPxNaMm, 1e7), flagiTekstu(Wyrownanie::DoLewej), tekst);
  return r.height() / kPxNaMm;
}

double szerokoscTekstuMm(const QString& tekst, const Czcionka& c) {
  const QFontMetricsF m(czcionkaQt(c), &powierzchnia());
  double w = 0;
  // Each line is measured unwrapped and the widest wins; an empty text gives 0.
  for (const QString& linia : tekst.split('\n')) w = std::max(w, m.horizontalAdvance(linia));
  return w / kPxNaMm;
}

}  // namespace vardum::reports
