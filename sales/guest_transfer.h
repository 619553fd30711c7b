#pragma once

// The bill leaving for a guest's room basket or a pool basket: the room
// charge (`pokoj`), the pool transfer (`basen`, also the product list's pool
// choice) and the transfer of a signed issue document to the guest it names.
// The guest and pool windows come in through guests::OknaGosci, the
// authorising log-in through Autoryzacja, the messages through the dialogs.
//
// The bill window's use:
//   TPrzeniesieniaGosci p(dm, stacja, dialogi, okna, autoryzacja);
//   if (p.pokoj(rachunek, zalogowany)) refresh (the window closes when empty);

#include "db/connection.h"
#include "db/table_transfer.h"
#include "guests/guest_choice.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

class TRachunek;

inline constexpr int kCelPokoj = 566;
inline constexpr int kCelDokumentNaGoscia = 563;
inline constexpr const char* kOperacjaNiePowiodla = "Operacja nie powiodła się.";
inline constexpr const char* kSprzedazDlaKuracjusza = "Sprzedaż dla kuracjusza";  // lock message prefix
inline constexpr const char* kPrzeniescDokument = "Przenieść dane na koszyk !";
inline constexpr const char* kBlokadaKuracjusza = "KUR_SPRZ";

// The station's fiscal printer as the room transfer's confirmation printer.
class DrukarkaPotwierdzenStacji : public db::DrukarkaPotwierdzen {
 public:
  bool DrukujPotwierdzenie(const db::Potwierdzenie& p) override;
};

// The common question dialog as the room transfer asks it.
class PytaniaDialogow : public db::Pytania {
 public:
  explicit PytaniaDialogow(session::Dialogs& d) : FDialogi(d) {}
  bool pytanie(bool dwa, const std::string& tekst, bool domyslny_tak) override {
    return FDialogi.pytanie(dwa, QString::fromStdString(tekst), domyslny_tak);
  }

 private:
  session::Dialogs& FDialogi;
};

// The ids of the rows of table `stolik` matching `filtr` (the bill's row
// filter without prefix; empty: every row), as an issue document lists them.
std::vector<int> wierszeStolika(db::TDM1& dm, const std::string& bar, int stolik, const std::string& filtr);

class TPrzeniesieniaGosci {
 public:
  TPrzeniesieniaGosci(db::TDM1& dm, const SalesView& stacja, session::Dialogs& dialogi,
                      guests::OknaGosci& okna, Autoryzacja& autoryzacja);

  // The confirmation printer, questions and settings of the room transfer
  // (by default the station's printer and these dialogs).
  void ustawUslugiPokoju(const db::UslugiPokoju& u) { FUslugi = u; }

  // Room charge of the bill's selected rows: zero-line check, guest choice,
  // the guest lock "KUR_SPRZ" for the station's operator `zalogowany` (held
  // until the charge ends, however it ends), the guest basket check, the
  // visual identification, the authorising log-in (purpose 566, right 149)
  // and the transfer. True when the rows were moved.
  bool pokoj(TRachunek& rachunek, const session::R_oper& zalogowany);

  // Pool transfer of the bill's selected rows: zero-line check, pool choice,
  // the rows moved in one transaction. True when they were moved.
  bool basen(TRachunek& rachunek);

  // The product list's pool choice: the pool entry's id, or nothing.
  std::optional<int> wybierzBasen() { return FOkna.wybierzBasen(); }

  // After an issue document of `wiersze` (the rows of table `stolik` its
  // printout listed) that names guest `idKuracjusza`: the question, the
  // authorising log-in (purpose 563, right 149), the guest lock, the guest
  // basket check again under it, and the transfer of exactly those rows.
  // True when they were moved.
  bool dokumentNaGoscia(int stolik, const std::vector<int>& wiersze, int idKuracjusza,
                        const session::R_oper& zalogowany);
  // The same after the caller asked the question.
  bool przeniesDokument(int stolik, const std::vector<int>& wiersze, int idKuracjusza,
                        const session::R_oper& zalogowany);

 private:
  // The room transfer under the guest lock held by the caller; shows the
  // failure message.
  bool przeniesNaPokoj(const db::PrzeniesienieNaPokoj& a, const session::R_oper& op);
  void pokaz(const std::string& tekst);

  db::TDM1& FDm;
  const SalesView& FStacja;
  session::Dialogs& FDialogi;
  guests::OknaGosci& FOkna;
  Autoryzacja& FAutoryzacja;
  DrukarkaPotwierdzenStacji FDrukarka;
  PytaniaDialogow FPytania;
  db::UslugiPokoju FUslugi;
};

}  // namespace vardum::sales
