/*
 * Paints the station's pictures with QPainter at run time. obrazek looks up a colour, a large
 * symbol and an optional caption for each kind, and draws them on a rounded tile with a gradient.
 * tloOkna draws a gradient panel with the dialog corner radius. zaokraglijOkno masks a window to
 * the same rounded rectangle and keeps the mask in step with resizes through an event filter that
 * the window owns.
 */
#include "widgets/pictures.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace vardum::widgets {

namespace {

// Corner radius of the borderless dialogs.
constexpr qreal kPromienOkna = 24;

// The look of one picture kind.
struct Opis {
  QColor kolor;
  const char* znak;    // symbol drawn large
  const char* podpis;  // caption under it (may be empty)
};

// Every enumerator has a case, so the final return covers only values outside the enumeration.
Opis opis(Obrazek r) {
  switch (r) {
    case Obrazek::Tak:
      return {QColor(46, 160, 67), "\u2714", "TAK"};
    case Obrazek::Nie:
      return {QColor(200, 50, 50), "\u2716", "NIE"};
    case Obrazek::Ok:
      return {QColor(46, 160, 67), "\u2714", "OK"};
    case Obrazek::Anuluj:
      return {QColor(200, 50, 50), "\u2716", "ANULUJ"};
    case Obrazek::Paragon0:
      return {QColor(90, 110, 140), "\u2637", "PARAGON"};
    case Obrazek::Paragon1:
      return {QColor(230, 140, 20), "\u2637", "PARAGON (otwarty)"};
    case Obrazek::Stoliki:
      return {QColor(40, 120, 190), "\u2637", "STOLIKI"};
    case Obrazek::Karnety:
      return {QColor(120, 80, 170), "\u2605", "KARNETY"};
    case Obrazek::Szuflada:
      return {QColor(70, 140, 90), "\u25A4", "SZUFLADA"};
    case Obrazek::Kaucje:
      return {QColor(150, 110, 60), "\u21BA", "KAUCJE"};
    case Obrazek::Rozliczenie:
      return {QColor(60, 120, 150), "\u2261", "ROZLICZENIE"};
    case Obrazek::Historia:
      return {QColor(100, 100, 120), "\u2630", "HISTORIA"};
    case Obrazek::Blokada:
      return {QColor(180, 140, 30), "\u2612", "BLOKADA"};
    case Obrazek::Wyjscie:
      return {QColor(170, 40, 40), "\u21E5", "WYJŚCIE"};
    case Obrazek::Pytajnik:
      return {QColor(40, 100, 170), "?", ""};
    case Obrazek::Informacja:
      return {QColor(40, 140, 110), "i", ""};
    case Obrazek::Klepsydra:
      return {QColor(40, 100, 170), "\u27F2", ""};
    case Obrazek::Pomoc:
      return {QColor(90, 90, 90), "\u260E", ""};
  }
  return {Qt::gray, "", ""};
}

}  // namespace

QPixmap obrazek(Obrazek rodzaj, QSize rozmiar) {
  QPixmap pm(rozmiar);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const Opis o = opis(rodzaj);
  // The 2 px inset keeps the 2 px border pen inside the pixmap.
  const QRectF r = QRectF(pm.rect()).adjusted(2, 2, -2, -2);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, o.kolor.lighter(140));
  g.setColorAt(1, o.kolor.darker(120));
  p.setPen(QPen(o.kolor.darker(160), 2));
  p.setBrush(g);
  // The corner radius is 18% of the shorter side. For example, a 100×100 pixmap gives a 96×96 tile
  // and a radius of about 17.3.
  const qreal promien = std::min(r.width(), r.height()) * 0.18;
  p.drawRoundedRect(r, promien, promien);

  p.setPen(Qt::white);
  const QString podpis = QString::fromUtf8(o.podpis);
  QRectF obszar_znaku = r;
  if (!podpis.isEmpty()) {
    QFont f("DejaVu Sans");
    f.setBold(true);
    // The caption font is the smaller of 16% of the height and the width divided by 0.75 per
    // character, and never below 8 px. For example, 96×96 with "STOLIKI" (7 characters) gives
    // min(15.36, 18.3), so 15 px.
    f.setPixelSize(
        std::max(8, static_cast<int>(std::min(r.height() * 0.16, r.width() / (podpis.size() * 0.75)))));
    p.setFont(f);
    // The caption band covers 28% of the height, starting 30% above the bottom. The symbol area
    // then ends where the band begins.
    const QRectF dol(r.left(), r.bottom() - r.height() * 0.3, r.width(), r.height() * 0.28);
    p.drawText(dol, Qt::AlignCenter, podpis);
    obszar_znaku.setBottom(dol.top());
  }
  QFont f("DejaVu Sans");
  // The symbol font is 70% of the shorter side of its area, and never below 8 px.
  f.setPixelSize(std::max(8, static_cast<int>(std::min(obszar_znaku.height(), obszar_znaku.width()) * 0.7)));
  p.setFont(f);
  p.drawText(obszar_znaku, Qt::AlignCenter, QString::fromUtf8(o.znak));
  return pm;
}

QPixmap tloOkna(QSize rozmiar, QColor kolor) {
  QPixmap pm(rozmiar);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A vertical gradient runs from a slightly lighter top down to the given colour at the bottom.
  QLinearGradient g(0, 0, 0, rozmiar.height());
  g.setColorAt(0, kolor.lighter(115));
  g.setColorAt(1, kolor);
  p.setPen(QPen(kolor.darker(170), 3));
  p.setBrush(g);
  // The 1.5 px inset keeps the 3 px border inside the pixmap.
  p.drawRoundedRect(QRectF(pm.rect()).adjusted(1.5, 1.5, -1.5, -1.5), kPromienOkna, kPromienOkna);
  return pm;
}

namespace {

QRegion ksztaltOkna(QSize rozmiar) {
  QPainterPath sciezka;
  sciezka.addRoundedRect(QRectF(QPointF(0, 0), rozmiar), kPromienOkna, kPromienOkna);
  // The rounded path is flattened to a polygon. A region is pixel-based, so the edges are stepped,
  // not antialiased.
  return QRegion(sciezka.toFillPolygon().toPolygon());
}

class KsztaltOkna : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) {
      // zaokraglijOkno installs this filter on the window itself, so the watched object is that
      // window.
      auto* w = static_cast<QWidget*>(o);
      w->setMask(ksztaltOkna(w->size()));
    }
    // Returning false lets the resize go on to the window.
    return false;
  }
};

}  // namespace

void zaokraglijOkno(QWidget* okno) {
  okno->setMask(ksztaltOkna(okno->size()));
  // The filter is parented to the window and is deleted with it.
  okno->installEventFilter(new KsztaltOkna(okno));
}

}  // namespace vardum::widgets
