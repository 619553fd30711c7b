/*
 * Serves the product list `TLista` to a grid as a flat three-column table of HTML cells (name,
 * price, stock) under `widgets::kRolaHtml`. `data` builds each cell through `komorka` only when
 * the grid asks for it. `przeladuj` resets the whole model after the list is read again, and
 * `wierszZmieniony` repaints one row after its chosen quantity changes. The model keeps a
 * reference to the list and no copy of its rows.
 */
#include "sales/ui/product_list_model.h"

#include "sales/ui/wyglad.h"
#include "widgets/html_cells.h"

namespace vardum::sales {

ModelListy::ModelListy(const TLista& lista, QObject* rodzic) : QAbstractTableModel(rodzic), FLista(lista) {}

int ModelListy::rowCount(const QModelIndex& rodzic) const {
  // A flat table: child indexes have no rows, and the top level has one row per list position.
  return rodzic.isValid() ? 0 : static_cast<int>(FLista.pozycje().size());
}

int ModelListy::columnCount(const QModelIndex& rodzic) const { return rodzic.isValid() ? 0 : 3; }

// Column 0 escapes the name before it goes into the span, so markup in a product name shows as
// text. Columns 1 and 2 take their HTML ready-made from `komorkaCeny` and `komorkaStanu`.
QString ModelListy::komorka(const PozycjaListy& p, long double wybrano, int kolumna, int rozmiarNazwy) {
  switch (kolumna) {
    case 0:
      return QStringLiteral("<span style=\"font-size:%1pt; color:%2\">%3</span>")
          .arg(rozmiarNazwy)
          .arg(q(kolorPozycji(p)), q(p.nazwa).toHtmlEscaped());
    case 1:
      return q(komorkaCeny(p));
    default:
      return q(komorkaStanu(p, wybrano));
  }
}

QVariant ModelListy::data(const QModelIndex& idx, int rola) const {
  // Any role other than the HTML role gets an empty value, so the delegate's HTML is the only
  // content the grid draws.
  if (rola != widgets::kRolaHtml || !idx.isValid() || idx.row() >= rowCount()) return {};
  const int r = idx.row();
  // The quantities vector may be shorter than the positions; a row past its end counts as 0
  // chosen.
  const double wybrano = r < static_cast<int>(FLista.ilosci().size()) ? FLista.ilosci()[r] : 0;
  return komorka(FLista.pozycje()[r], wybrano, idx.column(), FRozmiarNazwy);
}

QVariant ModelListy::headerData(int sekcja, Qt::Orientation o, int rola) const {
  if (o != Qt::Horizontal || rola != Qt::DisplayRole) return {};
  switch (sekcja) {
    case 0:
      return QStringLiteral("NAZWA");
    case 1:
      return QStringLiteral("CENA");
    case 2:
      return QString::fromUtf8("ILOŚĆ");
    default:
      return {};
  }
}

Qt::ItemFlags ModelListy::flags(const QModelIndex& idx) const {
  return idx.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ModelListy::przeladuj() {
  beginResetModel();
  // The name font follows the screen width and changes only on a reset.
  FRozmiarNazwy = szerokiEkran() ? 24 : 16;
  endResetModel();
}

void ModelListy::wierszZmieniony(int r) {
  // Out-of-range rows are ignored. All three columns are marked changed because the stock cell
  // depends on the chosen quantity.
  if (r < 0 || r >= rowCount()) return;
  emit dataChanged(index(r, 0), index(r, 2), {widgets::kRolaHtml});
}

}  // namespace vardum::sales
