#pragma once

// The sales windows as the main window reaches them: the long-lived bill
// and table windows, the product list for a group, the look-up of a scanned
// code, and the station values they read (refreshed before every opening).
//
// Usage (station start-up):
//   sales::OknaSprzedazy sprzedaz(dm, operacje, okno->jxt_operator, dialogi, autoryzacja, druk, folder);
//   sprzedaz.podlacz(*okno);   // fills the main window's Okna

#include <QChar>
#include <QString>

#include <memory>

#include "app/main_window.h"
#include "sales/ui/kontekst.h"

namespace vardum::app {
class TJXT_vardum;
}

namespace vardum::sales {

class Trachunek_szcz;
class Tr_edycja;

// Station values of the sales windows from the main window's values and the
// section "vardum.jxt" of the settings (room service, waiters at tables,
// pool transfer).
StationConfig konfiguracjaStacji(const app::StanStacji& s);

class OknaSprzedazy {
 public:
  OknaSprzedazy(db::TDM1& dm, const session::R_oper& oper, session::Dialogs& dialogi, Autoryzacja& autoryzacja,
                DrukBonow& druk, OperacjeRachunku& operacje, std::string folderDanych);
  ~OknaSprzedazy();

  // Sets the main window's `lista`, `rachunek`, `stoliki` and `znajdz_towar`.
  void podlacz(app::TJXT_vardum& okno);

  // Product list for a group letter with a scanned code; its modal result.
  int lista(QChar grupa, const QString& kod, bool z_paragonem);
  // The bill of `stolik` (the caller holds the table lock).
  void rachunek(const QString& naglowek, int stolik);
  // The tables in open mode.
  void stoliki();
  // The group letter of the product with that code, or 0.
  QChar znajdz_towar(const QString& kod);

  KontekstSprzedazy& kontekst() { return FK; }
  Trachunek_szcz& oknoRachunku();
  Tr_edycja& oknoStolikow();

 private:
  void odswiezStacje();

  StationConfig FStacja;
  KontekstSprzedazy FK;
  app::TJXT_vardum* FOkno = nullptr;
  std::unique_ptr<Trachunek_szcz> FRachunek;
  std::unique_ptr<Tr_edycja> FStoliki;
};

}  // namespace vardum::sales
