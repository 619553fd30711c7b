#pragma once

// The sales windows as the main window reaches them: the long-lived bill,
// table and pass windows, the product list for a group and the look-up of a
// scanned code. They read the station's sales view built at start-up (and
// rebuilt by its owner after the settings window).
//
// Usage (station start-up):
//   sales::OknaSprzedazy sprzedaz(dm, widok, okno->jxt_operator, dialogi, autoryzacja, druk, operacje,
//   folder); sprzedaz.podlacz(okno, odswiezParagon, listaParagonowWidoczna);
//   sprzedaz.utworzOkna([](QWidget*) { QCoreApplication::processEvents(); });
//   ... run ...
//   sprzedaz.zwolnijOkna();  // before the data module closes

#include <QChar>
#include <QString>

#include <functional>
#include <memory>

#include "sales/ui/sales_context.h"

class QWidget;

namespace vardum::sales {

class Trachunek_szcz;
class Tr_edycja;
class Tkarnety_form;

class OknaSprzedazy {
 public:
  OknaSprzedazy(db::TDM1& dm, SalesView& stacja, const session::R_oper& oper, session::Dialogs& dialogi,
                Autoryzacja& autoryzacja, DrukBonow& druk, OperacjeRachunku& operacje,
                std::string folderDanych);
  ~OknaSprzedazy();

  // The main window: parent of the windows, its receipt picture refresh and
  // whether its receipt-list picture is shown.
  void podlacz(QWidget* okno, std::function<void()> odswiezParagon,
               std::function<bool()> listaParagonowWidoczna);

  // Creates the long-lived windows in the start-up order (bill, tables,
  // passes), calling `poUtworzeniu` after each. A window not created here is
  // created on its first use.
  void utworzOkna(const std::function<void(QWidget*)>& poUtworzeniu);
  // Destroys them, newest first (the station does this before its data
  // module goes).
  void zwolnijOkna();

  // Product list for a group letter with a scanned code; its modal result.
  int lista(QChar grupa, const QString& kod, bool z_paragonem);
  // The bill of `stolik` (the caller holds the table lock).
  void rachunek(const QString& naglowek, int stolik);
  // The tables in open mode.
  void stoliki();
  // The group letter of the product with that code, or 0.
  QChar znajdz_towar(const QString& kod);
  // The pass window in look-up mode (no amount due).
  void karnety();
  // The deposit return window.
  void kaucje();

  KontekstSprzedazy& kontekst() { return FK; }
  Trachunek_szcz& oknoRachunku();
  Tr_edycja& oknoStolikow();
  Tkarnety_form& oknoKarnetow();

 private:
  KontekstSprzedazy FK;
  QWidget* FOkno = nullptr;
  std::unique_ptr<Trachunek_szcz> FRachunek;
  std::unique_ptr<Tr_edycja> FStoliki;
  std::unique_ptr<Tkarnety_form> FKarnety;
};

}  // namespace vardum::sales
