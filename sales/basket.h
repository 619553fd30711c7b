#pragma once

// The basket of a table (`JXT_KOSZYK` with its components `JXT_KOSZYK_POW`
// and deposits `KAUCJE`): the row view the bill reads, line values, bill
// totals, receipt header sums, the zero-line check, the rule that picks the
// rows an operation applies to and the row filter text built from them.

#include "db/connection.h"
#include "util/dane_dodatkowe.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

// The row view (one line of text per line: one of them ends in "--").
// Parameters STOLIK and BAR.
extern const char* const kWidokWierszy;
// Full rows of a table ("select * …"), optionally followed by "\r\nand " + filter.
extern const char* const kPelneWiersze;
extern const char* const kSkladnikiWiersza;

// One row of the row view.
struct WierszKoszyka {
  int id = 0;
  QDateTime dataWpisu;
  int idGrupowania = 0;
  long double ilosc = 0;
  std::string nazwa;
  long double cena = 0;
  int idMag = 0;
  std::string typ;  // "M" goods, "U" service
  int stolik = 0;
  std::string numer;
  long double rabat = 0;
  std::optional<int> wydrukNr;  // null: never printed
  std::string operator_;
  std::string kolejnosc;
  long double rabatMax = 0;
  std::string bonownik;   // order-ticket printer, empty = none
  std::string skladniki;  // component names joined with ", "
  std::string wydrukOpis;
  std::string modyfikacjaCeny;
  std::string podrachunek;  // as stored; empty/null counts as "1"
  // Deposit of the row (kaucjeId empty when none).
  std::optional<int> kaucjeId;
  int kaucjeIdDefKaucje = 0;
  long double kaucjeIloscWyd = 0;
  long double kaucjeIloscZwrot = 0;
  long double kaucjeCena = 0;
  std::string kaucjeKontoZwrot;
  std::string kaucjeKontoWydanie;
  std::string kaucjeKRozliczeniaKaucji;
  int kaucjeIdMagPow = 0;    // 0 when the deposit is the row's own
  std::string kaucjeRodzaj;  // first letter of `RODZAJ_KAUCJI` ("N", "Z", "O"), empty when unknown
  long double kaucjeMnoznik = 0;
  int magazyn = 0;

  bool maKaucje() const { return kaucjeId.has_value(); }
  // A deposit definition is known (the `kaucja_pozycji` button's rule).
  bool maDefinicjeKaucji() const { return kaucjeIdDefKaucje > 0; }
  // Sub-bill number 1 … 9 ("1" for empty or anything else).
  int numerPodrachunku() const;
};

// Reads the row view of a table of sale point `bar` on `tr`.
std::vector<WierszKoszyka> czytajWiersze(db::Transaction& tr, int stolik, const std::string& bar);

// r2( ILOSC × r2( CENA − r2( CENA × r4( RABAT / 100 ) ) ) ).
long double wartoscPozycji(long double ilosc, long double cena, long double rabat);
inline long double wartoscPozycji(const WierszKoszyka& w) { return wartoscPozycji(w.ilosc, w.cena, w.rabat); }
// KAUCJE_CENA × (issued − returned), not rounded; 0 without a deposit.
long double wartoscKaucji(const WierszKoszyka& w);
// The value the zero-line check compares with 0.005.
long double wartoscKontrolna(const WierszKoszyka& w);

// Receipt header sums over the rows being settled (deposits excluded).
struct SumyParagonu {
  long double brutto = 0;
  long double vat = 0;
  long double netto = 0;
};
struct PozycjaParagonu {
  long double cena = 0;
  long double rabat = 0;
  long double ilosc = 0;
  std::string vatOpis;
};
SumyParagonu sumyParagonu(const std::vector<PozycjaParagonu>& pozycje);

// Zero-line check: true when the table has rows and every row's value is at
// least 0.005.
bool pozycjeNiezerowe(const std::vector<WierszKoszyka>& wiersze);
// The three wordings of the refusal.
inline constexpr const char* kPozycjeZerowe = "Uwaga pozycje zerowe POPRAW !";
inline constexpr const char* kPozycjeZeroweGotowka = "Uwaga pozycje zerowe POPRAW!";
inline constexpr const char* kPozycjeZeroweZamowienie = "Uwaga pozycje zerowe, POPRAW!";

// Marks of rows (`haczyki`) and serving courses (`knk_lista`).
using Haczyki = util::Tdane_dodatkowe<bool>;
using ListaKolejnosci = util::Tdane_dodatkowe<int>;

// Number of rows of `wiersze` whose mark is set (reads marks without
// creating entries).
int liczbaZaznaczonych(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki);

// The rows an operation applies to: the marked rows when any is marked,
// else (with `podrachunek`) the rows of the current row's sub-bill, else none.
// Indexes into `wiersze`, in view order.
std::vector<int> wybraneWiersze(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki,
                                int biezacy, bool podrachunek);

// Row filter text: "(" + prefix + "ID in (" + ids + "))", a new
// ") or " + prefix + "ID in (" group after every 250 ids; empty for no ids.
std::string filtrIds(const std::vector<int>& ids, const std::string& prefix);
// The filter of the rows picked by wybraneWiersze.
std::string filtrPozycji(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki, int biezacy,
                         const std::string& prefix, bool tylkoZaznaczone);

// Bill total over the rows given by index: line values plus deposit values;
// the deposit part goes to `kaucje` when given.
long double sumaWierszy(const std::vector<WierszKoszyka>& wiersze, const std::vector<int>& indeksy,
                        long double* kaucje = nullptr);

}  // namespace vardum::sales
