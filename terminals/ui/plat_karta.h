#pragma once

// The card payment window `Tplat_karta`: the cashier collects the card part
// of a document on the payment terminal, moves part of it to cash, skips the
// terminal or goes back. The rules live in terminals/card_payment.h.

#include "terminals/card_payment.h"
#include "terminals/potwierdzenie_db.h"
#include "terminals/term_plat.h"
#include "terminals/ui/lent_widgets.h"
#include "widgets/time_out.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vardum::terminals {

class Tplat_karta : public QDialog {
  Q_OBJECT
 public:
  // `ustawienia` and `dm` must outlive the window; `komunikat` is the common
  // message box.
  Tplat_karta(db::TDM1& dm, TUstawienia& ustawienia, std::function<void(const std::string&)> komunikat,
              QWidget* parent = nullptr);
  ~Tplat_karta() override;

  // The caller's contract: set these, then exec(); on Accepted read the split.
  int oper_id = 0;
  std::string id_stacji;
  TPlatnoscKarta& platnosc() { return FPlatnosc; }

  int exec() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void odswiez();
  void ustaw_dostepnosc(bool enabled);
  void potwierdzClick();
  void nagotowkeClick();
  void klawisz(const QString& znak);
  void koniec();
  long double kwotaEdycji() const;

  db::TDM1& FDm;
  TUstawienia& FUstawienia;
  std::function<void(const std::string&)> FKomunikat;
  TZapisPotwierdzeniaDb FZapis;
  std::unique_ptr<Tterm_plat> term_plat;
  TPlatnoscKarta FPlatnosc;
  // The dialog time-out: idle time goes back (off while the terminal works).
  widgets::TTimeOut* TimeOut1;

  QLabel* dozaplaty;
  QLabel* karta;
  QLabel* gotowka;
  QLabel* zaplacono;
  QLineEdit* kwota;
  QPushButton* potwierdz;
  QPushButton* nagotowke;
  QLabel* status;
  QLineEdit* wprowadz;
  QPushButton* tak;
  QPushButton* nie;
  QPushButton* przeslij;
  QPushButton* wroc;
  QPushButton* pomin;
  std::unique_ptr<TWidgetEtykieta> FStatus;
  std::unique_ptr<TWidgetPole> FWprowadz;
  std::unique_ptr<TWidgetKontrolka> FTak, FNie, FPrzeslij;
};

}  // namespace vardum::terminals
