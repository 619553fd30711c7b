#pragma once

// The table selection `Tr_edycja`: five rooms of 49 tables as a 7 × 7 grid
// of touch buttons with pictures, names and the waiters' initials. Open mode
// (`kliknij(1)`) opens the touched table's bill under its lock; choose mode
// (`kliknij(2)`) returns the table in `wybr_stolik` with modal result OK.

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <array>

#include "sales/tables.h"
#include "sales/ui/sales_context.h"
#include "widgets/time_out.h"

namespace vardum::sales {

class Trachunek_szcz;

class Tr_edycja : public QDialog {
  Q_OBJECT
 public:
  // `rachunek`: the bill window of open mode (may be null for choose-only use).
  Tr_edycja(KontekstSprzedazy& k, Trachunek_szcz* rachunek, QWidget* rodzic = nullptr);

  void kliknij(int i) { FStoliki.kliknij(i); }
  TStoliki& stoliki() { return FStoliki; }
  int wybr_stolik() const { return FStoliki.wybr_stolik; }
  int sala_przes() const { return FStoliki.sala_przes; }

  // A room panel touched (0 … 4); a table button touched (1 … 49).
  void sala(int indeks);
  void dotknij(int pozycja);
  // Occupancy re-read and shown.
  void odswiezOblozenie();

  std::array<QToolButton*, 49> l{};    // l11 … l77
  std::array<QLabel*, 49> i{};         // i11 … i77
  std::array<QLabel*, 49> Label{};     // Label1 … Label49
  std::array<QLabel*, 49> k{};         // k11 … k77
  std::array<QToolButton*, 5> sale{};  // sala1 … sala5
  QToolButton* Image1;
  widgets::TTimeOut* TimeOut1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void pokazSale();
  void pokazOblozenie();
  void rozmiesc(int komorka);

  KontekstSprzedazy& FK;
  Trachunek_szcz* FRachunek;
  TStoliki FStoliki;
};

// The table choice of the move operation: a separate window in choose mode
// that does not take the lock (the move takes it itself).
class WyborStolikaOkno : public WyborStolika {
 public:
  WyborStolikaOkno(KontekstSprzedazy& k, QWidget* rodzic) : FK(k), FRodzic(rodzic) {}
  std::optional<int> wybierz() override;

 private:
  KontekstSprzedazy& FK;
  QWidget* FRodzic;
};

}  // namespace vardum::sales
