#pragma once

// Grid cells whose texts are HTML fragments, drawn by a delegate; an
// <IMG src="idx:n"> reference picks picture n of the grid's image list.

#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>

namespace vardum::widgets {

// Cell texts are HTML, kept in this role of the item.
inline constexpr int kRolaHtml = Qt::UserRole + 1;

class DelegatHtml : public QStyledItemDelegate {
 public:
  using Lista = std::function<QPixmap(int)>;
  DelegatHtml(Lista lista, QObject* rodzic);
  void paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& idx) const override;

 private:
  Lista FLista;
};

// Sets the HTML of a cell (creating its item).
void ustawHtml(QTableWidget* siatka, int wiersz, int kolumna, const QString& html);
QString html(const QTableWidget* siatka, int wiersz, int kolumna);
// The HTML of a cell of a grid on a model.
QString html(const QAbstractItemView* widok, int wiersz, int kolumna);
// The cell HTML as the delegate draws it: font sizes as point sizes and the
// older colour names as HTML colours.
QString htmlKomorki(const QString& html);
// "<IMG src="idx:n">", or empty for n < 0.
QString img(int n);

}  // namespace vardum::widgets
