#pragma once

// The logic behind the table selection `Tr_edycja`: five rooms of 49 tables,
// names and pictures from the layout file, occupancy with the waiters'
// initials, and the table lock ("JXTsp_" + sale point, key = table).

#include "db/connection.h"
#include "db/locks.h"
#include "platform/ini_file.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace vardum::sales {

inline constexpr int kStolikowNaSali = 49;
inline constexpr int kSal = 5;

// Occupancy of the real tables of a sale point (parameter ID_SPRZEDAZY).
extern const char* const kOblozenie;

// Table number of button `pozycja` (1 … 49, row by row) in the room whose
// offset is `sala_przes`.
inline int numerStolika(int pozycja, int sala_przes) { return pozycja + sala_przes; }

// The name of table `numer` in the table layout file, trimmed (blank: the
// table is not in use).
std::string nazwaStolika(const platform::IniFile& uklad, int numer);
// Position of button l<wiersz><kolumna> (both 1 … 7).
inline int pozycjaPrzycisku(int wiersz, int kolumna) { return (wiersz - 1) * 7 + kolumna; }
// Waiters' initials of a `KELNER` list ("Anna Kowalska|Piotr Nowak" → "AK,PN,").
std::string inicjaly(const std::string& kelner);
// Table → initials of the waiters with rows there.
std::map<int, std::string> czytajOblozenie(db::TDM1& dm, const std::string& idSprzedazy);

// The table lock for operator `op`, no waiting. Refused: the lock's message
// for `pocz` is shown and returned in `komunikat`, and nothing comes back.
std::unique_ptr<db::TUnikat> zablokujStolik(db::TDM1& dm, const SalesView& s, const session::R_oper& op,
                                            int stolik, const std::string& pocz, session::Dialogs& dialogi,
                                            std::string* komunikat = nullptr);

struct StolikSali {
  int numer = 0;
  std::string nazwa;     // blank: the button is disabled
  std::string obrazek;   // picture path, empty when there is none
  bool zajety = false;   // highlighted
  std::string kelnerzy;  // initials
  bool pokazKelnerow = false;
  bool aktywny() const;
};

class TStoliki {
 public:
  // `folderDanych`: the station's data folder (layout file "vardum.jxtSK.ini"
  // and the "STOLIKI" pictures).
  TStoliki(db::TDM1& dm, const SalesView& s, std::string folderDanych);

  int sala_przes = -1;
  int wybr_stolik = 0;
  bool bez_unikatu_przy_wyborze = false;

  // `kliknij`: 2 choose mode, anything else open mode.
  void kliknij(int i) { FWybor = (i == 2); }
  bool trybWyboru() const { return FWybor; }

  // Shows room `sala` (0 … 4); false when it is shown already.
  bool wybierzSale(int sala);
  // Reads the names and pictures of the room shown again (the settings
  // window may have renamed its tables) and its occupancy.
  void wczytajSale();
  void odswiezOblozenie();
  const std::array<StolikSali, kStolikowNaSali>& stoliki() const { return FStoliki; }

  // Open mode touch on button `pozycja`: the lock of that table (the bill is
  // opened by the window while it is held), or nothing (message shown).
  std::unique_ptr<db::TUnikat> otworz(int pozycja, const session::R_oper& op, session::Dialogs& dialogi);
  // Choose mode touch: true (with `wybr_stolik` set) when the table may be chosen.
  bool wybierz(int pozycja, const session::R_oper& op, session::Dialogs& dialogi);

 private:
  db::TDM1& FDm;
  const SalesView& FStacja;
  std::string FFolder;
  bool FWybor = false;
  std::array<StolikSali, kStolikowNaSali> FStoliki;
};

}  // namespace vardum::sales
