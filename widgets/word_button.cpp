/*
 * Paints a word tile (a rounded, shaded rectangle with white bold text that shrinks until it fits)
 * and puts it as the icon of a flat, focusless tool button.
 */
#include "widgets/word_button.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vardum::widgets {

QPixmap obrazekPrzycisku(const QString& slowo, QColor kolor, QSize rozmiar) {
  QPixmap pm(rozmiar);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(pm.rect()).adjusted(2, 2, -2, -2);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, kolor.lighter(140));
  g.setColorAt(1, kolor.darker(115));
  p.setPen(QPen(kolor.darker(160), 2));
  p.setBrush(g);
  // Example: a 150x64 tile gives a 146x60 rectangle and a corner radius of 60 * 0.18 = 10.8.
  const qreal promien = std::min(r.width(), r.height()) * 0.18;
  p.drawRoundedRect(r, promien, promien);
  p.setPen(Qt::white);
  QFont f("DejaVu Sans");
  f.setBold(true);
  // Starts at 32% of the height (60 px gives 19) and drops by 1 px until the wrapped word fits. It
  // stops at 8 px even if the word still does not fit.
  int px = std::max(8, static_cast<int>(r.height() * 0.32));
  const QRectF obszar = r.adjusted(4, 2, -4, -2);
  for (; px > 8; --px) {
    f.setPixelSize(px);
    QFontMetricsF m(f);
    const QRectF b = m.boundingRect(obszar, Qt::AlignCenter | Qt::TextWordWrap, slowo);
    if (b.width() <= obszar.width() && b.height() <= obszar.height()) break;
  }
  f.setPixelSize(px);
  p.setFont(f);
  p.drawText(obszar, Qt::AlignCenter | Qt::TextWordWrap, slowo);
  return pm;
}

QToolButton* przyciskSlowny(QWidget* rodzic, const char* nazwa, const QString& slowo, QColor kolor,
                            QRect miejsce) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  // The word and colour stay on the button as properties, so they can be read back later.
  b->setProperty("slowo", slowo);
  b->setProperty("kolor", kolor);
  b->setGeometry(miejsce);
  b->setIcon(obrazekPrzycisku(slowo, kolor, miejsce.size()));
  b->setIconSize(miejsce.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet("QToolButton { border: none; background: transparent; }");
  return b;
}

}  // namespace vardum::widgets
