#pragma once

// Operations on the rows of an open bill: edit, delete, discount, room
// service, split, move. Each runs its writes in one transaction of its own,
// rolls back completely on the first failure, shows its message through the
// dialogs and returns it; the bill is re-read afterwards.

#include "session/dialogs.h"
#include "session/login.h"
#include "sales/basket_entry.h"
#include "sales/bill.h"
#include "sales/dialogs.h"

#include <string>
#include <vector>

namespace vardum::sales {

inline constexpr const char* kBladStarejIlosci = "Błąd starej ilości!";
inline constexpr const char* kBlednaNowaIlosc = "Podano błędną nową ilość!";
inline constexpr const char* kIloscWiekszaOdZera = "Nowa ilość musi być większa od zera!";
inline constexpr const char* kBladStarejCeny = "Błąd starej ceny!";
inline constexpr const char* kBlednaNowaCena = "Podano błędną nową cenę!";
inline constexpr const char* kCenaWiekszaOdZera = "Nowa cena musi być większa od zera!";
inline constexpr const char* kBladKaucji = "Błąd modyfikacji kaucji!";
inline constexpr const char* kBladStanu = "Błąd zmiany stanu magazynowego!";
inline constexpr const char* kBladStanuPowiazanej = "Błąd zmiany stanu magazynowego pozycji powiązanej!";
inline constexpr const char* kBladZatwierdzania = "Błąd zatwierdzania!";
inline constexpr const char* kBladSpadow = "Błąd zapisywania spadów!";
inline constexpr const char* kCenaWazona = "Nie można usunąć, operacja zaburzyłaby cenę ważoną";
inline constexpr const char* kBladUsuwania = "Błąd usuwania pozycji!";
inline constexpr const char* kBladUsuwaniaZapisu = "Błąd usuwania pozycji";
inline constexpr const char* kSprzedazNaStolik = "Sprzedaż na stolik";

// Deposit counts after a quantity change of a row (kinds "N", "Z", "O").
struct LicznikiKaucji {
  long double wyd = 0;
  long double zwrot = 0;
};
LicznikiKaucji kaucjaPoZmianie(const std::string& rodzaj, long double mnoznik, long double staraIlosc,
                               long double nowaIlosc, long double staryWyd, long double staryZwrot);

// The rows a split leaves: the first part stays on the row, the others are
// new rows.
struct CzescPodzialu {
  long double ilosc = 0;
  long long wyd = 0;
  long long zwrot = 0;
};
std::vector<CzescPodzialu> czesciPodzialu(TrybPodzialu tryb, long double q, int a, long long W, long long Z);

// Round to the nearest integer, halves to even.
long long zaokraglijBankowo(long double x);

class TOperacjePozycji {
 public:
  TOperacjePozycji(TRachunek& rachunek, const session::R_oper& op, session::Dialogs& dialogi,
                   Autoryzacja& autoryzacja);

  // Edit the current row (quantity, price, note).
  Wynik edytuj(IloscZmiana& okno, PrzyczynaZmiany& przyczyna, bool focus_na_opis = false);
  // Delete the marked rows, or the current row when none is marked.
  Wynik usun(PrzyczynaZmiany& przyczyna);
  // Discount of the current row or of every marked row.
  Wynik rabatuj(EdycjaCeny& okno);
  // Room-service surcharge on every row of the table.
  Wynik roomService();
  // Split row `idx` (quantity above 1).
  Wynik podziel(int idx, PodzialPozycji& okno);
  // Move the marked rows (all rows when none is marked) to another table.
  Wynik przenies(WyborStolika& wybor);

 private:
  Wynik pokaz(const std::string& tekst, bool ok = false);

  TRachunek& FRach;
  const session::R_oper& FOper;
  session::Dialogs& FDialogi;
  Autoryzacja& FAutoryzacja;
};

}  // namespace vardum::sales
