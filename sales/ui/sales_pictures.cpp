#include "sales/ui/sales_pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace vardum::sales {

namespace {

QPixmap plytka(int rozmiar, QColor kolor, const QString& znak, QColor kolorZnaku = Qt::white) {
  QPixmap pm(rozmiar, rozmiar);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(pm.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  if (kolor.alpha() > 0) {
    p.setPen(QPen(kolor.darker(150), 1.5));
    p.setBrush(kolor);
    p.drawRoundedRect(r, rozmiar * 0.2, rozmiar * 0.2);
  } else {
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, rozmiar * 0.2, rozmiar * 0.2);
  }
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(std::max(6, static_cast<int>(rozmiar * 0.62)));
  p.setFont(f);
  p.setPen(kolorZnaku);
  p.drawText(r, Qt::AlignCenter, znak);
  return pm;
}

}  // namespace

QPixmap obrazekRachunku(int idx, int rozmiar) {
  static const QColor kolory[] = {QColor(40, 120, 190), QColor(200, 120, 20), QColor(46, 150, 70),
                                  QColor(150, 60, 160), QColor(180, 50, 50),  QColor(20, 140, 150),
                                  QColor(120, 100, 40), QColor(90, 90, 160),  QColor(160, 40, 100)};
  switch (idx) {
    case 0:
      return plytka(rozmiar, QColor(46, 160, 67), QString::fromUtf8("\u2714"));
    case 1:
      return plytka(rozmiar, QColor(0, 0, 0, 0), QString());
    case 2:
      return plytka(rozmiar, QColor(0, 0, 0, 0), QString::fromUtf8("\u2714"), QColor(150, 150, 150));
    case 3:
      return plytka(rozmiar, QColor(46, 160, 67), QString::fromUtf8("\u2714"));
    case 9:
      return plytka(rozmiar, QColor(230, 170, 20), QString::fromUtf8("\u270E"));
    case 10:
      return plytka(rozmiar, QColor(0, 0, 0, 0), QString::fromUtf8("\u270E"), QColor(170, 170, 170));
    case 11:
      return plytka(rozmiar, QColor(90, 110, 140), QString::fromUtf8("\u00F7"));
    default:
      break;
  }
  int numer = 0;
  if (idx >= 4 && idx <= 8) numer = idx - 3;
  if (idx >= 12 && idx <= 15) numer = idx - 6;
  if (numer == 0) return plytka(rozmiar, QColor(0, 0, 0, 0), QString());
  return plytka(rozmiar, kolory[numer - 1], QString::number(numer));
}

QPixmap obrazekPowiazanych(int idx, int rozmiar) {
  switch (idx) {
    case 0:
      return plytka(rozmiar, QColor(46, 160, 67), QString::fromUtf8("\u2714"));
    case 1:
      return plytka(rozmiar, QColor(200, 50, 50), QString::fromUtf8("\u2716"));
    case 2:
      return plytka(rozmiar, QColor(40, 120, 190), QString::fromUtf8("\u2630"));
    default:
      return plytka(rozmiar, QColor(0, 0, 0, 0), QString());
  }
}

}  // namespace vardum::sales
