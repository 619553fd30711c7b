#pragma once

// Basket entry: the look-up of a scanned code (`znajdz_towar`) and the one
// way an item enters a table's basket (`dodaj_do_rachunku`): the basket row,
// its component rows, its deposit record and the stock change, in one
// transaction under the warehouse locks. Nothing is left behind on failure.
//
// Usage:
//   sales::TWpisKoszyka wpis(dm, stacja, operator_, dialogi, &oknoCeny, oknoOpcji);
//   sales::ZnalezionyTowar t;
//   if (wpis.znajdz_towar(kod, t)) wpis.dodaj_do_rachunku(stolik, t.id, std::string(1, t.typ), 1, t.cena,
//   true, "");

#include "db/connection.h"
#include "db/related_goods.h"
#include "sales/row_stock.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

#include <optional>
#include <string>

namespace vardum::sales {

inline constexpr const char* kBrakKartoteki = "Nie odnaleziono kartoteki towaru!";
inline constexpr const char* kBladDodawania = "Błąd dadawania pozycji!";
inline constexpr const char* kBladPowiazanej = "Błąd dodawania pozycji powiązanej!";
inline constexpr const char* kBladZatwierdzaniaZmian = "Błąd zatwierdzania zmian!";

// The number dialog `Tedycja_ceny` (price of a free-priced item, discount).
class EdycjaCeny {
 public:
  virtual ~EdycjaCeny() = default;
  // Shows `nazwa` and the edit holding `tekst`; the entered text on OK,
  // nothing on cancel. With `pozwalaj_zero` OK also accepts a value below 0.01.
  virtual std::optional<std::string> pokaz(const std::string& nazwa, const std::string& tekst,
                                           bool pozwalaj_zero) = 0;
};

// OK of the number dialog accepts the text (a value below 0.01 only when
// zero is allowed).
bool cenaAkceptowalna(const std::string& tekst, bool pozwalaj_zero);

struct ZnalezionyTowar {
  int id = -1;
  char typ = 0;  // 'M' goods, 'U' service
  char grupa = 0;
  char mod_cen = 0;
  std::string nazwa;
  long double cena = 0;
};

// The group list of the look-up: "''" then ", 'x'" for each present letter.
std::string listaGrup(const SalesView& stacja);

class TWpisKoszyka {
 public:
  // `cena` may be null when no item is ever added with `mc` = true.
  TWpisKoszyka(db::TDM1& dm, const SalesView& stacja, const session::R_oper& op, session::Dialogs& dialogi,
               EdycjaCeny* cena, db::OpcjePowiazanych& opcje);

  // Look-up by scanned code ("$U" + service id, else a barcode matched on
  // its first 30 characters), limited to the groups of the station's buttons.
  bool znajdz_towar(const std::string& kreskowy, ZnalezionyTowar& wynik);

  // Adds one item to the basket of table `num` (see the header comment).
  // `typ` "M" or "U"; `cena` < 0: the catalogue price; `mc`: the price
  // dialog for free-priced items. Failure messages are shown through the
  // dialogs and returned. A service whose option window is left without a
  // choice is not added: the result then fails with an empty message.
  Wynik dodaj_do_rachunku(int num, int id_prod, const std::string& typ, double ilosc, double cena, bool mc,
                          const std::string& wyd_opis);

  // Id of the basket row written by the last successful dodaj_do_rachunku.
  int ostatniWiersz() const { return FOstatni; }

 private:
  Wynik porazka(const std::string& tekst);

  db::TDM1& FDm;
  const SalesView& FStacja;
  const session::R_oper& FOper;
  session::Dialogs& FDialogi;
  EdycjaCeny* FCena;
  db::OpcjePowiazanych& FOpcje;
  int FOstatni = 0;
};

}  // namespace vardum::sales
