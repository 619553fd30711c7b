#pragma once

// The product list's rows as the grid's model. A cell's HTML is made when
// the grid asks for it, that is for the rows on screen only: a group of
// twenty thousand goods opens as fast as a group of ten and keeps no widget
// item per cell.

#include <QAbstractTableModel>

#include "sales/product_list.h"

namespace vardum::sales {

class ModelListy : public QAbstractTableModel {
  Q_OBJECT
 public:
  ModelListy(const TLista& lista, QObject* rodzic);

  int rowCount(const QModelIndex& rodzic = {}) const override;
  int columnCount(const QModelIndex& rodzic = {}) const override;
  // The cell's HTML under widgets::kRolaHtml.
  QVariant data(const QModelIndex& idx, int rola) const override;
  QVariant headerData(int sekcja, Qt::Orientation o, int rola) const override;
  Qt::ItemFlags flags(const QModelIndex& idx) const override;

  // The list was read again.
  void przeladuj();
  // The chosen quantity of row `r` changed.
  void wierszZmieniony(int r);

  // Name cell (font size by screen width), price cell, stock cell.
  static QString komorka(const PozycjaListy& p, long double wybrano, int kolumna, int rozmiarNazwy);

 private:
  const TLista& FLista;
  int FRozmiarNazwy = 16;
};

}  // namespace vardum::sales
