#pragma once

// The station's side of its maker's support: the update service, the crash
// report's station lines, the mail after a new version and remote support,
// held together for the start-up.

#include <QString>

#include <string>

#include "app/session_names.h"
#include "session/login.h"
#include "app/support/diagnostyka.h"
#include "app/support/serwis_zdalny.h"
#include "app/support/zvk.h"

namespace vardum::db {
class TDM1;
}

namespace vardum::app {

class Wsparcie {
 public:
  explicit Wsparcie(const std::string& folderProgramu);

  // Registration with the update service; true when an update of the
  // program runs now (the updater was asked to start): end at once.
  bool zarejestruj();
  void serwer(const QString& adres) { FZvk.serwer(adres); }
  // The update timer: the version that can be installed now, or empty.
  QString dostepnaWersja();
  // The "AKTUALIZUJ" button.
  bool uruchomAktualizacje() { return FZvk.uruchom(); }

  // Crash reports from here on (after the database attachment).
  void wlaczRaporty(const QString& baza, bool polaczenie);
  // Station values of the report and the mail, once read.
  void ustawStacje(const QString& firma, const QString& opisKomputera, const QString& idStacji,
                   const QString& wymusPrefix);
  void ustawOperatora(const R_oper& op);
  void ustawPolaczenie(bool polaczenie);

  // The mail after the first run of a new version; `zapisana` is the version
  // stored by the last run.
  void mailNowejWersji(db::TDM1& dm, const QString& zapisana, const QString& tytulOkna);

  // Shift+F12 and the support picture: the text for the operator.
  QString serwisZdalny() { return FSerwis.uruchom(); }

 private:
  support::KlientZVK FZvk;
  support::SerwisZdalny FSerwis;
  support::DaneDiagnostyczne FDiag;
  QString FIdStacji;
  bool FRaporty = false;
};

}  // namespace vardum::app
