#pragma once

// The product list `Tlista`: the goods and services of one product group
// with prices and stock, a keypad for the quantities of several products at
// once, scanner look-up, and sending to the direct sale (`do_paragonu`,
// `wystaw`), to a table (`dodaj_rachunek`) or to a pool basket (`basen`).
// Modal results: OK after sending, 4 after `wystaw` (the caller goes on with
// the receipt sale), Cancel when closed.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <vector>

#include "sales/product_list.h"
#include "sales/ui/product_list_model.h"
#include "sales/ui/sales_context.h"
#include "widgets/time_out.h"

namespace vardum::sales {

class Tr_edycja;

inline constexpr int kWynikParagon = 4;

class Tlista : public QDialog {
  Q_OBJECT
 public:
  // `stoliki`: the table selection shared with the main window.
  Tlista(KontekstSprzedazy& k, Tr_edycja* stoliki, QWidget* rodzic = nullptr);

  char lista_id_grupa = 0;
  // Reads the group's list (after `lista_id_grupa` is set) and applies the
  // code put into the hidden edit.
  void wczytaj();
  // Shows the receipt buttons (`do_paragonu`, `wystaw`).
  void pokazParagon(bool widoczne);

  TLista& lista() { return FLista; }
  // Keypad key: "0" … "9", "," or "<" (backspace).
  void klawisz(const QString& k);
  // Scanner Enter in the hidden edit.
  void szukaj(const QString& kod);
  void ustawWiersz(int idx);

  // The sending pictures.
  void doParagonu();
  void wystawParagon();
  void doStolika();
  void doBasenu();
  void towaryPowiazane();

  // The grid on the list model: only the rows on screen are drawn.
  QTableView* siatka;
  QLabel* Label1;
  QLineEdit* kod;  // hidden scanner edit
  QToolButton* do_paragonu;
  QToolButton* wystaw;
  QToolButton* dodaj_rachunek;
  QToolButton* basen;
  QToolButton* tow_pow;
  QToolButton* zamknij;
  QToolButton* strona_gora;
  QToolButton* strona_dol;
  widgets::TTimeOut* TimeOut1;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void wypelnij();
  void wiersz(int idx);
  void poZmianieIlosci();
  void rozmiesc();
  void wyslijNaStolik(int stolik);
  using Wysylka = std::function<WynikWysylki(TWpisKoszyka&, const std::vector<DoWyslania>&)>;
  // Sends the chosen products; true when all were added.
  bool wyslijProdukty(const Wysylka& wysylka);

  KontekstSprzedazy& FK;
  Tr_edycja* FStoliki;
  TLista FLista;
  ModelListy* FModel;
  std::vector<QToolButton*> FKlawisze;
  bool FWypelnianie = false;
};

}  // namespace vardum::sales
