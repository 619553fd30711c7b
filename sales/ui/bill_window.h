#pragma once

// The bill window `Trachunek_szcz`: the rows of one table in a ten-column
// grid (row 0 is the header row; the mark count hides in its column 0 title),
// both totals, marks, courses, sub-bills, the operation pictures and the
// scanner field. A thin view over TRachunek and TOperacjePozycji; one
// instance lives as long as the main window and is shown modally for one
// table at a time by its opener, who holds the table lock.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <memory>

#include "sales/bill.h"
#include "sales/bill_ops.h"
#include "sales/ui/sales_context.h"
#include "widgets/time_out.h"

namespace vardum::sales {

class Trachunek_szcz : public QDialog {
  Q_OBJECT
 public:
  explicit Trachunek_szcz(KontekstSprzedazy& k, QWidget* rodzic = nullptr);
  ~Trachunek_szcz() override;

  // The opener's part: caption, current table, and (from the table
  // selection) the settlement buttons shown only with the receipt list.
  void przygotuj(const QString& naglowek, int stolik, bool zTabel);
  // przygotuj + modal show.
  int pokaz(const QString& naglowek, int stolik, bool zTabel);

  TRachunek& rachunek() { return FRach; }
  KontekstSprzedazy& kontekst() { return FK; }

  // Operations other windows use.
  long double suma_rachunku(bool wszystkie) { return FRach.suma_rachunku(wszystkie); }
  std::string filtr_pozycji(const std::string& prefix, bool tylkoZaznaczone) const {
    return FRach.filtr_pozycji(prefix, tylkoZaznaczone);
  }
  bool sprawdz_pozycje_zerowe() const { return FRach.sprawdz_pozycje_zerowe(); }
  void ustaw_przyciski(bool wlacz);
  void odswiez_sumy();
  // Re-reads the rows and redraws the grid.
  void odswiez();
  // The mark count as the column 0 title holds it.
  int zaznaczonych() const;
  // After a settlement or transfer: an emptied bill clears the tax number
  // and closes the window.
  void poRozliczeniu();

  // A touch on a grid cell (row 0 is the header), a double touch, a right
  // touch; the scanner's Enter.
  void klik(int wiersz, int kolumna);
  void podwojnyKlik(int wiersz, int kolumna);
  void prawyKlik(int wiersz, int kolumna);
  void skanuj(const QString& kod);

  QTableWidget* rachunek_wykaz;
  QLabel* Label4;
  QWidget* Panel1;
  QLabel* Label3;
  QLabel* Label2;
  QLabel* Label6;
  QLabel* Label5;
  QLabel* DBText1;
  QLabel* nipLabel;
  QLineEdit* Edit1;
  widgets::TTimeOut* TimeOut1;
  QToolButton* Image1;
  QToolButton* usun_pozycje;
  QToolButton* edytuj_pozycje;
  QToolButton* rabatuj;
  QToolButton* kaucja_pozycji;
  QToolButton* przenies;
  QToolButton* rs;
  QToolButton* zm_kucnia;
  QToolButton* nip;
  QToolButton* gotowka;
  QToolButton* karta;
  QToolButton* karnet;
  QToolButton* pokoj;
  QToolButton* wz;
  QToolButton* dw;
  QToolButton* basen;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

 private:
  void wypelnij();
  void poPrzewinieciu();
  void ustawRabatuj();
  void rozmiesc();
  void przelacz(int idx);
  // Runs a row operation with the buttons off, then refreshes.
  void operacja(const std::function<void()>& dzialanie);
  void operacjaPozniejsza(const std::string& przycisk);
  TOperacjePozycji operacje();

  KontekstSprzedazy& FK;
  TRachunek FRach;
  std::vector<QToolButton*> FPrzyciski;
  bool FWypelnianie = false;
  bool FZTabel = false;
};

}  // namespace vardum::sales
