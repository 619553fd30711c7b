/*
 * Draws the sales windows' pictures into pixmaps at run time and paints HTML cell texts in grids.
 * Word buttons get a rounded gradient tile, and their word is shrunk until it fits. The bill and
 * related-goods image lists turn an index into a square tile from the shared plytka painter.
 * DelegatHtml reads a cell's HTML from kRolaHtml, registers each idx:N reference as an image taken
 * from its list function, and lays the text out with QTextDocument. ustawHtml, html and img write,
 * read and build those cell texts, so a text made with img(n) resolves through the same list when
 * painted.
 */
#include "sales/ui/sales_pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace vardum::sales {

// The font size starts at 32% of the tile's inner height and drops one pixel at a time until the
// wrapped word fits the padded area. It stops at 8 px even if the word still overflows. For a
// 100×60 size the inner rect is 56 high, so the first try is 17 px.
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
  const qreal promien = std::min(r.width(), r.height()) * 0.18;
  p.drawRoundedRect(r, promien, promien);
  p.setPen(Qt::white);
  QFont f("DejaVu Sans");
  f.setBold(true);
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

// The word and colour are also kept as properties. The icon is drawn once at the given size, so a
// later geometry change leaves the old picture.
QToolButton* przyciskSlowny(QWidget* rodzic, const char* nazwa, const QString& slowo, QColor kolor,
                            QRect miejsce) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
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

namespace {

// A fully transparent colour gives an unfilled grey outline instead of a filled tile. The glyph is
// 62% of the size but at least 6 px, so a size of 32 gives 19 px.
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

// Indexes 4 … 8 give the numbers 1 … 5 and 12 … 15 give 6 … 9, each coloured from kolory[numer -
// 1]. For example, 13 gives 7 on kolory[6]. Any other index outside the switch gives an empty
// outline tile.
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

DelegatHtml::DelegatHtml(Lista lista, QObject* rodzic)
    : QStyledItemDelegate(rodzic), FLista(std::move(lista)) {}

void DelegatHtml::paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& idx) const {
  QStyleOptionViewItem o = opcje;
  initStyleOption(&o, idx);
  const QString tekst = idx.data(kRolaHtml).toString();
  o.text.clear();
  o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
  // The background and selection are drawn with the plain text cleared, so an item with no HTML
  // still gets the style's look and nothing more.
  if (tekst.isEmpty()) return;

  QTextDocument doc;
  doc.setDocumentMargin(2);
  static const QRegularExpression obrazy(QStringLiteral("idx:(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  auto it = obrazy.globalMatch(tekst);
  while (it.hasNext()) {
    const auto m = it.next();
    // Each reference is registered under its exact matched text as the URL, so the IMG src must
    // spell it the same way. The number picks the pixmap from the list function.
    doc.addResource(QTextDocument::ImageResource, QUrl(m.captured(0)),
                    FLista(m.captured(1).toInt()).toImage());
  }
  // Font sizes of the cell texts are point sizes.
  static const QRegularExpression rozmiar(QStringLiteral("size=\"(\\d+)\""));
  QString t = tekst;
  t.replace(rozmiar, QStringLiteral("style=\"font-size:\\1pt\""));
  const Qt::Alignment a = Qt::Alignment(idx.data(Qt::TextAlignmentRole).toInt());
  QTextOption opcja = doc.defaultTextOption();
  opcja.setAlignment(a & Qt::AlignHorizontal_Mask ? (a & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
  doc.setDefaultTextOption(opcja);
  doc.setHtml(t);
  doc.setTextWidth(o.rect.width());
  const qreal h = doc.size().height();
  qreal dy = 0;
  // The text is centred vertically unless the alignment has AlignTop without AlignVCenter. A 40 px
  // cell with a 20 px document gives dy 10, and a document taller than the cell gives 0.
  if (a & Qt::AlignVCenter || !(a & Qt::AlignTop)) dy = std::max<qreal>(0, (o.rect.height() - h) / 2);
  p->save();
  p->translate(o.rect.left(), o.rect.top() + dy);
  // The clip is in translated coordinates and starts at -dy, so it covers exactly the cell
  // rectangle.
  p->setClipRect(QRectF(0, -dy, o.rect.width(), o.rect.height()));
  QAbstractTextDocumentLayout::PaintContext ctx;
  doc.documentLayout()->draw(p, ctx);
  p->restore();
}

void ustawHtml(QTableWidget* siatka, int wiersz, int kolumna, const QString& html) {
  QTableWidgetItem* it = siatka->item(wiersz, kolumna);
  // A missing item is created as enabled and selectable but not editable.
  if (it == nullptr) {
    it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    siatka->setItem(wiersz, kolumna, it);
  }
  it->setData(kRolaHtml, html);
}

QString html(const QTableWidget* siatka, int wiersz, int kolumna) {
  const QTableWidgetItem* it = siatka->item(wiersz, kolumna);
  return it ? it->data(kRolaHtml).toString() : QString();
}

// For 3 this builds an IMG element whose src is idx:3, the form the delegate's pattern resolves.
QString img(int n) { return n < 0 ? QString() : QStringLiteral("<IMG src=\"idx:%1\">").arg(n); }

}  // namespace vardum::sales
