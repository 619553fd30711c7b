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

#include "widgets/html_cells.h"
#include "widgets/word_button.h"

namespace vardum::sales {

// The touch tiles and HTML cells, shared with the windows below sales.
using widgets::DelegatHtml;
using widgets::html;
using widgets::img;
using widgets::kRolaHtml;
using widgets::obrazekPrzycisku;
using widgets::przyciskSlowny;
using widgets::ustawHtml;

// Image list of the bill grid (indexes 0 … 15): 0 marked row, 2 / 3 header
// of the mark column (current row unmarked / marked), 4 … 8 and 12 … 15 the
// numbers 1 … 9 (courses, sub-bills), 9 / 10 ticket note present / absent,
// 11 the row can be split.
QPixmap obrazekRachunku(int idx, int rozmiar = 32);
// Image list of the related goods windows: 0 on / chosen, 1 off / not
// chosen, 2 good of an option group.
QPixmap obrazekPowiazanych(int idx, int rozmiar = 32);

}  // namespace vardum::sales
