#pragma once

// What the sales windows share: the data module, the station values, the
// logged-in operator, the dialogs, the authorising log-in, the order-ticket
// printing and the bill operations that later parts of the program provide.

#include <QString>

#include <functional>
#include <string>

#include "db/connection.h"
#include "platform/folders.h"
#include "sales/bill.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

namespace vardum::sales {

class Trachunek_szcz;
class Tkarnety_form;
struct KontekstSprzedazy;

// The bill buttons whose operations live above the bill window (settlement,
// passes, room charge, issue note and document, pool, tax number, deposit of
// a row); the station hands in its settlement operations.
class OperacjeRachunku {
 public:
  explicit OperacjeRachunku(session::Dialogs& dialogi) : FDialogi(dialogi) {}
  virtual ~OperacjeRachunku() = default;
  // `przycisk`: "gotowka", "karta", "karnet", "pokoj", "wz", "dw", "basen",
  // "nip", "kaucja_pozycji" (also the deposit column). True when the bill's
  // rows may have changed.
  virtual bool wykonaj(const std::string& przycisk, Trachunek_szcz& okno) = 0;
  // The product list's `basen`: the pool id chosen, or nothing.
  virtual std::optional<int> wybierzBasen(KontekstSprzedazy& k, QWidget* rodzic) = 0;

 protected:
  session::Dialogs& FDialogi;
};

// The authorising log-in through the shell's log-in window and rights check.
class AutoryzacjaOkna : public Autoryzacja {
 public:
  AutoryzacjaOkna(session::LoginPrompt& okno, session::OperatorStore& baza, session::Dialogs& d)
      : FOkno(okno), FBaza(baza), FDialogi(d) {}
  std::optional<session::R_oper> autoryzuj(const session::R_oper& zalogowany, int prawo, int cel) override {
    return session::autoryzuj(zalogowany, {prawo}, cel, FOkno, FBaza, FDialogi);
  }
  std::optional<session::R_oper> autoryzujZawsze(int prawo, int cel) override {
    return session::autoryzujZawsze({prawo}, cel, FOkno, FBaza, FDialogi);
  }
  std::optional<session::R_oper> zalogujDoOperacji(int cel) override {
    return session::zalogujDoOperacji(cel, FOkno);
  }

 private:
  session::LoginPrompt& FOkno;
  session::OperatorStore& FBaza;
  session::Dialogs& FDialogi;
};

struct KontekstSprzedazy {
  db::TDM1& dm;
  SalesView& stacja;
  const session::R_oper& oper;  // the operator logged in at the station (changes with each log-in)
  session::Dialogs& dialogi;
  Autoryzacja& autoryzacja;
  DrukBonow& druk;
  OperacjeRachunku& operacje;
  std::string folderDanych;  // layout file and table pictures
  // The program's folder (quick amounts of the change window, "reszta.cfg").
  std::string folderProgramu = platform::programFolder();
  // The main window's receipt picture refresh and receipt list visibility.
  std::function<void()> odswiezParagon = [] {};
  std::function<bool()> listaParagonowWidoczna = [] { return true; };
  // The station's long-lived pass window (without one, each use makes its own).
  Tkarnety_form* karnety = nullptr;
};

}  // namespace vardum::sales
