/*
 * Keeps HTML fragments in a custom item role and paints them with a delegate that lays each one
 * out in a QTextDocument. Before layout, each idx:n reference in the text is registered as an
 * image resource taken from the image-list callback. The text is then passed through
 * util::KoloryHtml, and its size attributes are rewritten as point sizes. ustawHtml and html write
 * and read that role, and img builds the reference the delegate resolves.
 */
#include "widgets/html_cells.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

#include "util/html_colors.h"

namespace vardum::widgets {

DelegatHtml::DelegatHtml(Lista lista, QObject* rodzic)
    : QStyledItemDelegate(rodzic), FLista(std::move(lista)) {}

void DelegatHtml::paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& idx) const {
  QStyleOptionViewItem o = opcje;
  initStyleOption(&o, idx);
  const QString tekst = idx.data(kRolaHtml).toString();
  // The style draws the background and selection with the plain text cleared, so the text appears
  // only once, from the HTML layer.
  o.text.clear();
  o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
  if (tekst.isEmpty()) return;

  QTextDocument doc;
  doc.setDocumentMargin(2);
  // Each match, such as idx:3, is registered under its own text as the URL, with picture 3 from
  // FLista, so the IMG src of the same text finds it.
  static const QRegularExpression obrazy(QStringLiteral("idx:(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  auto it = obrazy.globalMatch(tekst);
  while (it.hasNext()) {
    const auto m = it.next();
    doc.addResource(QTextDocument::ImageResource, QUrl(m.captured(0)),
                    FLista(m.captured(1).toInt()).toImage());
  }
  const QString t = htmlKomorki(tekst);
  const Qt::Alignment a = Qt::Alignment(idx.data(Qt::TextAlignmentRole).toInt());
  QTextOption opcja = doc.defaultTextOption();
  // Without a horizontal alignment flag the text is left-aligned.
  opcja.setAlignment(a & Qt::AlignHorizontal_Mask ? (a & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
  doc.setDefaultTextOption(opcja);
  doc.setHtml(t);
  doc.setTextWidth(o.rect.width());
  const qreal h = doc.size().height();
  qreal dy = 0;
  // The text is centred vertically unless AlignTop is set without AlignVCenter. For example, a 40
  // px cell with a 24 px document gives dy 8, and a document taller than the cell gives dy 0.
  if (a & Qt::AlignVCenter || !(a & Qt::AlignTop)) dy = std::max<qreal>(0, (o.rect.height() - h) / 2);
  p->save();
  p->translate(o.rect.left(), o.rect.top() + dy);
  // The clip is relative to the translated origin, hence -dy, so it covers exactly the cell.
  p->setClipRect(QRectF(0, -dy, o.rect.width(), o.rect.height()));
  QAbstractTextDocumentLayout::PaintContext ctx;
  doc.documentLayout()->draw(p, ctx);
  p->restore();
}

void ustawHtml(QTableWidget* siatka, int wiersz, int kolumna, const QString& html) {
  QTableWidgetItem* it = siatka->item(wiersz, kolumna);
  // A new item is enabled and selectable but not editable.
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

QString html(const QAbstractItemView* widok, int wiersz, int kolumna) {
  const QAbstractItemModel* m = widok->model();
  return m ? m->index(wiersz, kolumna).data(kRolaHtml).toString() : QString();
}

QString htmlKomorki(const QString& html) {
  // Font sizes of the cell texts are point sizes, written with or without
  // quotation marks and blanks (size=8, size = "14"); HTML's own sizes stop
  // at 7 and would blow small print up to the largest size.
  static const QRegularExpression rozmiar(QStringLiteral("\\bsize\\s*=\\s*\"?(\\d+)\"?"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString t = util::KoloryHtml(html);
  // For example, size = "14" becomes style="font-size:14pt".
  t.replace(rozmiar, QStringLiteral("style=\"font-size:\\1pt\""));
  return t;
}

QString img(int n) { return n < 0 ? QString() : QStringLiteral("<IMG src=\"idx:%1\">").arg(n); }

}  // namespace vardum::widgets
