#pragma once

// The payment form change window `Tplat_zm`: shows the card and cash amounts
// of an issued receipt, swaps them, and books the change
// (terminals/payment_change.h). Modal result Accepted means the change was
// committed.

#include "session/dialogs.h"
#include "terminals/payment_change.h"
#include "widgets/time_out.h"

#include <QDialog>

class QLabel;
class QFrame;
class QPushButton;

namespace vardum::terminals {

class Tplat_zm : public QDialog {
  Q_OBJECT
 public:
  // `dm` and `dialogi` must outlive the window; `id_operatora` signs the
  // cash document.
  Tplat_zm(db::TDM1& dm, session::Dialogs& dialogi, int id_operatora, QWidget* parent = nullptr);

  // The caller's contract: set these (one amount zero), then exec().
  int id_paragonu = 0;
  long double& platnosc_karta() { return FKwoty.platnosc_karta; }
  long double& platnosc_gotowka() { return FKwoty.platnosc_gotowka; }
  const TKwotyZmiany& kwoty() const { return FKwoty; }

  void wypisz_platnosc();
  void zamienClick();
  void zatwierdzClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::TDM1& FDm;
  session::Dialogs& FDialogi;
  int FIdOperatora;
  TKwotyZmiany FKwoty;
  widgets::TTimeOut* TimeOut1;

  QLabel* karta;
  QLabel* gotowka;
  QFrame* karta_znacznik;
  QFrame* gotowka_znacznik;
  QPushButton* zamien;
  QPushButton* zatwierdz;
  QPushButton* anuluj;
};

}  // namespace vardum::terminals
