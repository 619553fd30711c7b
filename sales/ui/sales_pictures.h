#pragma once

// Pictures of the sales windows, drawn at run time: the picture buttons with
// their word, the image lists of the grids, and the grid delegate that draws
// HTML cell texts whose <IMG src="idx:n"> references pick pictures of a list.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace vardum::sales {

// Picture button with a word on it (the station's touch tiles).
QPixmap obrazekPrzycisku(const QString& slowo, QColor kolor, QSize rozmiar);
QToolButton* przyciskSlowny(QWidget* rodzic, const char* nazwa, const QString& slowo, QColor kolor,
                            QRect miejsce);

// Image list of the bill grid (indexes 0 … 15): 0 marked row, 2 / 3 header
// of the mark column (current row unmarked / marked), 4 … 8 and 12 … 15 the
// numbers 1 … 9 (courses, sub-bills), 9 / 10 ticket note present / absent,
// 11 the row can be split.
QPixmap obrazekRachunku(int idx, int rozmiar = 32);
// Image list of the related goods windows: 0 on / chosen, 1 off / not
// chosen, 2 good of an option group.
QPixmap obrazekPowiazanych(int idx, int rozmiar = 32);

// Cell texts are HTML, kept in Qt::UserRole of the item.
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
// "<IMG src="idx:n">", or empty for n < 0.
QString img(int n);

}  // namespace vardum::sales
