/*
 * Carries out the changes a bill's rows can take: editing quantity, price and note, deleting the
 * current or marked rows, discounting, the room service surcharge, splitting one row into parts
 * and moving rows to another table. Each change reads its rows from the `TRachunek` it was built
 * on and writes them in one write transaction that is committed last; editing, deleting and
 * splitting run inside `zBlokadaMagazynow`, hand the affected stock lines to `zdejmijZeStanu`, and
 * editing and deleting also record a write-off in `JXT_SPADY` with the reason. Every change ends
 * with `odswiez()` on the bill, even after a failure, so the grid shows what was really stored.
 * The SQL texts are also listed for `tekstySqlOperacjiRachunku`.
 */
#include "sales/bill_ops.h"

#include "sales/sql_texts.h"

#include "db/locks.h"
#include "db/query.h"
#include "db/transaction_step.h"
#include "sales/row_stock.h"
#include "sales/tables.h"
#include "util/formats.h"
#include "util/text.h"

#include <algorithm>
#include <cmath>

namespace vardum::sales {

namespace {

constexpr const char* kZmienWiersz =
    "update JXT_KOSZYK set ILOSC = :ILOSC, CENA = :CENA, WYDRUK_OPIS = :WYDRUK_OPIS where ID = :ID";
constexpr const char* kZmienKaucje =
    "update KAUCJE set ILOSC_WYD = :ILOSC_WYD, ILOSC_ZWROT = :ILOSC_ZWROT where ID = :ID";
constexpr const char* kSkladnikiMagazyny =
    "select P.ID, M.MAGAZYN, M.NAZWA from JXT_KOSZYK_POW P join MAGAZYN M on M.ID = P.ID_MAG where "
    "P.ID_JXT_KOSZYK "
    "= :ID order by P.ID";
constexpr const char* kSpad =
    "insert into JXT_SPADY (CENA, DATA_ORGINALU, DATA_WPISU, ILOSC, NAZWA, OPERATOR, PRZYCZYNA, STOLIK, "
    "WYDRUK_NR, ED_US, BAR)\r\nvalues (:CENA, :DATA_ORGINALU, :DATA_WPISU, :ILOSC, :NAZWA, :OPERATOR, "
    ":PRZYCZYNA, "
    ":STOLIK, :WYDRUK_NR, :ED_US, :BAR)";
// `%F` occurs twice and is replaced by the same row filter through `zamien`, so the filter must
// use the alias `K.` that both halves share. Goods rows (`TYP = 'M'`) give their own stock line
// and service rows (`TYP = 'U'`) their components' lines; ZCW is 'T' when the row was entered
// before the warehouse's OZCW date.
constexpr const char* kLinieStanu =
    "select K.ID, M.MAGAZYN, 'S' as TYP_DOK, K.NAZWA, iif(K.DATA_WPISU < M.OZCW, 'T', 'N') as ZCW\r\n"
    "from JXT_KOSZYK K join MAGAZYN M on M.ID = K.ID_MAG\r\n"
    "where K.TYP = 'M' and %F\r\n"
    "union all\r\n"
    "select P.ID, M.MAGAZYN, 'T' as TYP_DOK, M.NAZWA, iif(K.DATA_WPISU < M.OZCW, 'T', 'N') as ZCW\r\n"
    "from JXT_KOSZYK K join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID join MAGAZYN M on M.ID = P.ID_MAG\r\n"
    "where K.TYP = 'U' and %F";
// Ends in "where " and is completed with a row filter without alias, because the delete has no
// alias.
constexpr const char* kUsunWiersze = "delete from JXT_KOSZYK where ";
constexpr const char* kRabat = "update JXT_KOSZYK set RABAT = :RABAT where ID = :ID";
constexpr const char* kCena = "update JXT_KOSZYK set CENA = :CENA where ID = :ID";
constexpr const char* kIlosc = "update JXT_KOSZYK set ILOSC = :ILOSC where (ID = :ID)";
constexpr const char* kStolik = "update JXT_KOSZYK set STOLIK = :STOLIK where ID = :ID";
// Copies every column of the row except its ID, with only the quantity replaced; `returning ID`
// gives the new row's id to the split.
constexpr const char* kKopiaWiersza =
    "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ, VAT_SPRZ_OPIS, RABAT, PKWIU, "
    "NUMER, "
    "NAZWA,\r\n"
    "  KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, DATA_WPISU, KOMPUTER, "
    "OPERATOR,\r\n"
    "  K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, ID_GRUPOWANIA, WYDRUK, WYDRUK_NR, SERIA, FIRMA, KOLEJNOSC, "
    "WYDRUK_OPIS, "
    "PODRACHUNEK)\r\n"
    "select ID_SPRZEDAZY, STOLIK, :ILOSC, J_M, CENA, VAT_SPRZ, VAT_SPRZ_OPIS, RABAT, PKWIU, NUMER, NAZWA,\r\n"
    "  KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, DATA_WPISU, KOMPUTER, "
    "OPERATOR,\r\n"
    "  K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, ID_GRUPOWANIA, WYDRUK, WYDRUK_NR, SERIA, FIRMA, KOLEJNOSC, "
    "WYDRUK_OPIS, "
    "PODRACHUNEK\r\n"
    "from JXT_KOSZYK where ID = :ID_OLD\r\n"
    "returning ID";
constexpr const char* kKopiaKaucji =
    "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, KONTO_ZWROT, "
    "KONTO_WYDANIE,\r\n"
    "  K_ROZLICZENIA_KAUCJI, ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS)\r\n"
    "select TYP_POWIAZANE, :ID_NEW, ID_DEF_KAUCJE, :ILOSC_WYD, KONTO_ZWROT, KONTO_WYDANIE,\r\n"
    "  K_ROZLICZENIA_KAUCJI, :ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS\r\n"
    "from KAUCJE where TYP_POWIAZANE = 'S' and ID_POWIAZANE = :ID_OLD";
constexpr const char* kKopiaSkladnikow =
    "insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, "
    "CENA_ZAK_WARZONA,\r\n"
    "  K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)\r\n"
    "select :ID_NEW, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, CENA_ZAK_WARZONA,\r\n"
    "  K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU\r\n"
    "from JXT_KOSZYK_POW where ID_JXT_KOSZYK = :ID_OLD order by ID";
// Each copied component deposit is attached to the first new component with the same warehouse, so
// the components must already be copied when this runs.
constexpr const char* kKopiaKaucjiSkladnikow =
    "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, KONTO_ZWROT, "
    "KONTO_WYDANIE,\r\n"
    "  K_ROZLICZENIA_KAUCJI, ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS)\r\n"
    "select 'T', (select first 1 NP.ID from JXT_KOSZYK_POW NP where NP.ID_JXT_KOSZYK = :ID_NEW and NP.ID_MAG "
    "= "
    "OP.ID_MAG order by NP.ID),\r\n"
    "  K.ID_DEF_KAUCJE, :ILOSC_WYD, K.KONTO_ZWROT, K.KONTO_WYDANIE, K.K_ROZLICZENIA_KAUCJI, :ILOSC_ZWROT, "
    "K.CENA, "
    "K.KIEDY, K.ID_MAG_SPIS\r\n"
    "from KAUCJE K join JXT_KOSZYK_POW OP on OP.ID = K.ID_POWIAZANE\r\n"
    "where K.TYP_POWIAZANE = 'T' and OP.ID_JXT_KOSZYK = :ID_OLD";

using db::detail::wycofaj;
using db::detail::wykonajLubWycofaj;

// Replaces every occurrence; the search resumes after the inserted text, so a replacement that
// contains `co` is not expanded again. Example: "a %F b %F" with "%F" to "K.ID = :ID" gives "a
// K.ID = :ID b K.ID = :ID".
std::string zamien(std::string s, const std::string& co, const std::string& na) {
  for (std::size_t p = s.find(co); p != std::string::npos; p = s.find(co, p + na.size()))
    s.replace(p, co.size(), na);
  return s;
}

// Stock lines of one row: the row itself for goods, its components for a service.
std::vector<LiniaStanu> linieWiersza(db::Transaction& tr, const WierszKoszyka& w) {
  std::vector<LiniaStanu> linie;
  // A goods row is its own stock line, typed 'S'; any other type reads its components, typed 'T',
  // with the component's own id, warehouse and warehouse name.
  if (w.typ == "M") {
    linie.push_back({w.id, w.magazyn, 'S', w.nazwa});
    return linie;
  }
  db::Query q(tr, kSkladnikiMagazyny);
  q.setParam("ID", w.id);
  q.open();
  for (const auto& r : q.rows()) linie.push_back({r[0].toInt(), r[1].toInt(), 'T', r[2].toString()});
  return linie;
}

// The deposit counts of a row's deposit record `id`.
void zmienKaucje(db::Transaction& tr, int id, long long wyd, long long zwrot) {
  db::Statement st(tr, kZmienKaucje);
  st.setParam("ILOSC_WYD", wyd);
  st.setParam("ILOSC_ZWROT", zwrot);
  st.setParam("ID", id);
  st.execute();
}

// Copies the deposits of row `idStary` (by `sql`, the row's own or its
// components') to the new part `idNowy` with the part's counts.
void kopiujKaucje(db::Transaction& tr, const char* sql, int idStary, int idNowy, const CzescPodzialu& czesc) {
  db::Statement k(tr, sql);
  k.setParam("ID_NEW", idNowy);
  k.setParam("ILOSC_WYD", czesc.wyd);
  k.setParam("ILOSC_ZWROT", czesc.zwrot);
  k.setParam("ID_OLD", idStary);
  k.execute();
}

// The message of a failed stock change when a row is edited.
std::string bladStanuWiersza(const LiniaStanu& l) { return l.typ == 'S' ? kBladStanu : kBladStanuPowiazanej; }

// Writes one write-off record for `w` on `tr`; on error rolls back, shows
// the message and answers false.
bool zapisz_spad(db::Transaction& tr, const WierszKoszyka& w, const std::string& bar, char ed_us,
                 long double ilosc, const std::string& przyczyna, const std::string& operator_,
                 session::Dialogs& dialogi) {
  const bool zapisano = wykonajLubWycofaj(tr, [&] {
    db::Statement st(tr, kSpad);
    st.setParam("CENA", w.cena);
    // An invalid entry date is stored as null. A missing print number, or one below 1, is stored
    // as -1.
    st.setParam("DATA_ORGINALU", w.dataWpisu.isValid() ? db::Value(w.dataWpisu) : db::Value());
    st.setParam("DATA_WPISU", db::Value());
    st.setParam("ILOSC", ilosc);
    st.setParam("NAZWA", db::optText(w.nazwa, 130));
    st.setParam("OPERATOR", db::optText(operator_, 30));
    st.setParam("PRZYCZYNA", db::optText(przyczyna, 500));
    st.setParam("STOLIK", w.stolik);
    st.setParam("WYDRUK_NR", w.wydrukNr && *w.wydrukNr >= 1 ? *w.wydrukNr : -1);
    st.setParam("ED_US", std::string(1, ed_us));
    st.setParam("BAR", bar);
    st.execute();
  });
  if (!zapisano) dialogi.komunikat(QString::fromUtf8(kBladSpadow));
  return zapisano;
}

}  // namespace

// `llrint` rounds in the current rounding mode, which by default takes halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
long long zaokraglijBankowo(long double x) { return std::llrint(x); }

// New issued count = ceil(new quantity) × multiplier. For kind "O" it becomes 0 when the old
// issued count was not ceil(old quantity) × multiplier. The return count follows the issued count
// for kind "Z", or when the old counts were equal, and is 0 otherwise. Example: multiplier 1,
// quantity 2.5 to 1.2, old counts 3/3 give 2/2; for kind "O" with old issued 0 they give 0/0.
LicznikiKaucji kaucjaPoZmianie(const std::string& rodzaj, long double mnoznik, long double staraIlosc,
                               long double nowaIlosc, long double staryWyd, long double staryZwrot) {
  LicznikiKaucji k;
  k.wyd = std::ceil(nowaIlosc) * mnoznik;
  if (rodzaj == "O" && staryWyd != std::ceil(staraIlosc) * mnoznik) k.wyd = 0;
  k.zwrot = (rodzaj == "Z" || staryWyd == staryZwrot) ? k.wyd : 0;
  return k;
}

// Splits quantity q and the deposit counts W (issued) and Z (returned) into parts whose quantities
// and counts add up to q, W and Z. Cancelling, a part below 1 or a non-positive quantity gives no
// parts.
std::vector<CzescPodzialu> czesciPodzialu(TrybPodzialu tryb, long double q, int a, long long W, long long Z) {
  std::vector<CzescPodzialu> c;
  if (tryb == TrybPodzialu::Anuluj || a < 1 || q <= 0) return c;
  // v and u are the deposit shares of a part of size a; `a * W` is multiplied as integers before
  // the division by q.
  const long long v = zaokraglijBankowo(a * W / q), u = zaokraglijBankowo(a * Z / q);
  // Wydziel gives two parts: the remainder q−a first, because the split writes part 0 back onto
  // the original row, then the separated a. Example: q=5, a=2, W=Z=5 gives v=2, so parts (3,3,3)
  // and (2,2,2).
  if (tryb == TrybPodzialu::Wydziel) {
    c.push_back({q - a, W - v, Z - u});
    c.push_back({static_cast<long double>(a), v, u});
    return c;
  }
  // Any other mode cuts k whole parts of a plus a leftover s (the integer remainder plus the
  // fraction of q). The first part takes the rounding difference, so W and Z add up exactly.
  // Example: q=7, a=3, W=7, Z=0: v=3, k=2, s=1, ws=1, giving parts (3,3,0), (3,3,0) and (1,1,0).
  const long long k = static_cast<long long>(std::trunc(q / a));
  const long double s =
      static_cast<long double>(static_cast<long long>(std::trunc(q)) % a) + (q - std::trunc(q));
  const long long ws = zaokraglijBankowo(W * s / q), zs = zaokraglijBankowo(Z * s / q);
  c.push_back({static_cast<long double>(a), W - v * (k - 1) - ws, Z - u * (k - 1) - zs});
  for (long long i = 1; i < k; ++i) c.push_back({static_cast<long double>(a), v, u});
  // A leftover that is not above 0.0001 adds no part.
  if (s > 0.0001L) c.push_back({s, ws, zs});
  return c;
}

// Only references are kept, so the bill, operator, dialogs and authorization must outlive the
// object.
TOperacjePozycji::TOperacjePozycji(TRachunek& rachunek, const session::R_oper& op, session::Dialogs& dialogi,
                                   Autoryzacja& autoryzacja)
    : FRach(rachunek), FOper(op), FDialogi(dialogi), FAutoryzacja(autoryzacja) {}

// An empty text shows nothing; the text is returned in the result either way.
Wynik TOperacjePozycji::pokaz(const std::string& tekst, bool ok) {
  if (!tekst.empty()) FDialogi.komunikat(QString::fromStdString(tekst));
  return Wynik{ok, tekst};
}

// Works on a copy of the current row, because `odswiez()` replaces the bill's rows. Cancelling the
// dialog or a message from `sprawdzZmiane` ends the edit before anything is written.
Wynik TOperacjePozycji::edytuj(IloscZmiana& okno, PrzyczynaZmiany& przyczyna, bool focus_na_opis) {
  const WierszKoszyka* biez = FRach.biezacyWiersz();
  if (!biez) return Wynik::blad({});
  const WierszKoszyka w = *biez;
  DaneZmiany d;
  d.nazwa = w.nazwa;
  d.staraIlosc = d.nowaIlosc = util::FormatQuantity(w.ilosc);
  d.staraCena = d.nowaCena = util::FormatMoney(w.cena);
  d.opis = w.wydrukOpis;
  // The price is offered for change only on rows whose `modyfikacjaCeny` is "T".
  d.cenaWidoczna = w.modyfikacjaCeny == "T";
  d.focus_na_opis = focus_na_opis;
  if (!okno.pokaz(d)) return Wynik::blad({});
  if (auto m = sprawdzZmiane(d)) return pokaz(*m);
  // The quantities are dereferenced without a check, so they rely on `sprawdzZmiane` having
  // accepted both texts. A price that is not a number keeps the row's price.
  const long double stara = *util::ParseNumber(d.staraIlosc);
  const long double nowa = *util::ParseNumber(d.nowaIlosc);
  const long double cena = util::ParseNumber(d.nowaCena).value_or(w.cena);

  session::R_oper kto = FOper;
  std::string powod;
  // Only a lower quantity needs the reduction right and a reason. The authorizing operator, not
  // the logged-in one, is written on the write-off.
  const bool redukcja = nowa < stara;
  if (redukcja) {
    auto a = FAutoryzacja.autoryzuj(FOper, kPrawoRedukcji, kCelEdycji);
    if (!a) return Wynik::blad({});
    kto = *a;
    auto p = przyczyna.pytaj();
    if (!p) return Wynik::blad({});
    powod = *p;
  }

  db::TDM1& dm = FRach.dm();
  const Wynik wynik = zBlokadaMagazynow(dm, [&](db::Transaction& tr, db::TUnikat& blokada) -> Wynik {
    if (!wykonajLubWycofaj(tr, [&] {
          db::Statement st(tr, kZmienWiersz);
          st.setParam("ILOSC", nowa);
          st.setParam("CENA", cena);
          st.setParam("WYDRUK_OPIS", db::optText(d.opis, 500));
          st.setParam("ID", w.id);
          st.execute();
        }))
      return Wynik::blad({});
    // The deposit counts are recomputed from the old and new quantity and rounded to whole counts.
    if (w.maKaucje()) {
      if (!wykonajLubWycofaj(tr, [&] {
            const auto k = kaucjaPoZmianie(w.kaucjeRodzaj, w.kaucjeMnoznik, stara, nowa, w.kaucjeIloscWyd,
                                           w.kaucjeIloscZwrot);
            zmienKaucje(tr, *w.kaucjeId, std::llround(k.wyd), std::llround(k.zwrot));
          }))
        return pokaz(kBladKaucji);
    }
    std::vector<LiniaStanu> linie;
    if (!wykonajLubWycofaj(tr, [&] { linie = linieWiersza(tr, w); }))
      return pokaz(w.typ == "M" ? kBladStanu : kBladStanuPowiazanej);
    // The stock lines are taken after the new quantity is written, inside the same transaction and
    // warehouse lock.
    if (auto blad = zdejmijZeStanu(dm, FRach.stacja().kontekst(FOper), tr, linie, blokada, bladStanuWiersza))
      return pokaz(*blad);
    // The write-off holds only the reduced amount, old minus new, marked 'E'.
    if (redukcja && !zapisz_spad(tr, w, FRach.stacja().idSprzedazy(), 'E', stara - nowa, powod,
                                 kto.nazwisko.toStdString(), FDialogi))
      return Wynik::blad(kBladSpadow);
    if (!wykonajLubWycofaj(tr, [&] { tr.commit(); })) return pokaz(kBladZatwierdzania);
    return Wynik::sukces();
  });
  // Refreshes and returns to the edited row even when the change failed.
  FRach.odswiez();
  FRach.przejdzDoId(w.id);
  return wynik;
}

// With no marks only the current row is deleted, and it must exist. With marks every marked row is
// deleted, and a single marked row is made current so that the question names it.
Wynik TOperacjePozycji::usun(PrzyczynaZmiany& przyczyna) {
  if (FRach.pusty()) return Wynik::blad({});
  const auto zazn = FRach.indeksyZaznaczonych();
  const int n = static_cast<int>(zazn.size());
  if (n == 1) FRach.ustawBiezacy(zazn[0]);
  const WierszKoszyka biez = *FRach.biezacyWiersz();
  // One row is asked about by name, more by their count with the Polish plural. Example: 5 gives
  // "Czy skasować: 5 pozycji ?".
  std::string pytanie = n < 2 ? "Czy skasować: " + biez.nazwa + " ?"
                              : "Czy skasować: " + std::to_string(n) +
                                    util::PolishPlural(n, " pozycję", " pozycje", " pozycji") + " ?";
  if (!FDialogi.pytanie(true, QString::fromStdString(pytanie), false)) return Wynik::blad({});
  auto a = FAutoryzacja.autoryzuj(FOper, kPrawoRedukcji, kCelUsuniecia);
  if (!a) return Wynik::blad({});
  auto p = przyczyna.pytaj();
  if (!p) return Wynik::blad({});

  std::vector<WierszKoszyka> usuwane;
  if (n == 0) {
    usuwane.push_back(biez);
  } else {
    for (int i : zazn) usuwane.push_back(FRach.wiersze()[i]);
  }
  // Row filters: "K." for the view of the rows, no prefix for the delete
  // statement, which has no alias.
  const std::string filtrK = n > 0 ? FRach.filtr_pozycji("K.", true) : "K.ID = :ID";
  const std::string filtr = n > 0 ? FRach.filtr_pozycji("", true) : "ID = :ID";

  db::TDM1& dm = FRach.dm();
  const Wynik wynik = zBlokadaMagazynow(dm, [&](db::Transaction& tr, db::TUnikat& blokada) -> Wynik {
    std::vector<LiniaStanu> linie;
    bool przedZamknieciem = false;
    // The stock lines are read before the delete, because their query joins the rows being
    // deleted.
    if (!wykonajLubWycofaj(tr, [&] {
          db::Query q(tr, zamien(kLinieStanu, "%F", filtrK));
          if (n == 0) q.setParam("ID", biez.id);
          q.open();
          for (const auto& r : q.rows()) {
            linie.push_back({r[0].toInt(), r[1].toInt(), util::Trim(r[2].toString()) == "T" ? 'T' : 'S',
                             r[3].toString()});
            if (util::Trim(r[4].toString()) == "T") przedZamknieciem = true;
          }
        }))
      return pokaz(kBladUsuwania);
    // If any row was entered before its warehouse's OZCW date, the whole deletion is rolled back
    // and refused with `kCenaWazona`; no row is deleted.
    if (przedZamknieciem) {
      wycofaj(tr);
      return pokaz(kCenaWazona);
    }
    if (!wykonajLubWycofaj(tr, [&] {
          db::Statement st(tr, kUsunWiersze + filtr);
          if (n == 0) st.setParam("ID", biez.id);
          st.execute();
        }))
      return pokaz(kBladUsuwania);
    if (auto blad = zdejmijZeStanu(dm, FRach.stacja().kontekst(FOper), tr, linie, blokada))
      return pokaz(*blad);
    // One write-off per deleted row, marked 'U', for its full quantity and with the authorizing
    // operator's name.
    for (const auto& w : usuwane)
      if (!zapisz_spad(tr, w, FRach.stacja().idSprzedazy(), 'U', w.ilosc, *p, a->nazwisko.toStdString(),
                       FDialogi))
        return Wynik::blad(kBladSpadow);
    if (!wykonajLubWycofaj(tr, [&] { tr.commit(); })) return pokaz(kBladUsuwaniaZapisu);
    return Wynik::sukces();
  });
  FRach.odswiez();
  return wynik;
}

// With marks the first marked row becomes current, so the dialog shows its name. The current
// discount is offered only for a single unmarked row whose discount is at least 0.005, one that
// shows as non-zero with two decimals.
Wynik TOperacjePozycji::rabatuj(EdycjaCeny& okno) {
  if (FRach.pusty()) return Wynik::blad({});
  const auto zazn = FRach.indeksyZaznaczonych();
  if (!zazn.empty()) FRach.ustawBiezacy(zazn[0]);
  const WierszKoszyka biez = *FRach.biezacyWiersz();
  const std::string tekst =
      zazn.empty() && biez.rabat >= 0.005L ? util::FormatMoney(biez.rabat) : std::string();
  auto wpis = okno.pokaz(biez.nazwa, tekst, true);
  if (!wpis) return Wynik::blad({});
  // A text that is not a number gives 0, which removes the discount.
  const long double wartosc = util::ParseNumber(*wpis).value_or(0);
  // Every row is limited by its own maximum discount.
  auto ogranicz = [&](const WierszKoszyka& w) {
    // Example: 15 entered on a row with maximum 10 stores 10; −5 stores 0.
    return std::max<long double>(0, std::min(wartosc, w.rabatMax));
  };
  std::vector<WierszKoszyka> wiersze;
  if (zazn.empty())
    wiersze.push_back(biez);
  else
    for (int i : zazn) wiersze.push_back(FRach.wiersze()[i]);
  db::Transaction tr = FRach.dm().newTransaction(db::TxKind::Write);
  // All rows are written in one transaction, so either every discount is stored or none.
  const bool zapisano = wykonajLubWycofaj(tr, [&] {
    db::Statement st(tr, kRabat);
    for (const auto& w : wiersze) {
      st.setParam("RABAT", ogranicz(w));
      st.setParam("ID", w.id);
      st.execute();
    }
    tr.commit();
  });
  FRach.odswiez();
  if (!zapisano) return Wynik::blad({});
  return Wynik::sukces();
}

// Raises the price of every row, marked or not, by p percent. Example: p=10 turns 20.00 into
// 22.00; a second use compounds to 24.20.
Wynik TOperacjePozycji::roomService() {
  const long double p = FRach.stacja().roomsService;
  if (p <= 0 || FRach.pusty()) return Wynik::blad({});
  const std::string pytanie = "Czy doliczyć RoomsService (" + util::FormatQuantity(p) + "%)";
  if (!FDialogi.pytanie(true, QString::fromStdString(pytanie), false)) return Wynik::blad({});
  // Keeps the current row's id so the cursor can return to it after the refresh, which happens
  // only on success.
  const int id = FRach.biezacyWiersz() ? FRach.biezacyWiersz()->id : 0;
  db::Transaction tr = FRach.dm().newTransaction(db::TxKind::Write);
  const bool zapisano = wykonajLubWycofaj(tr, [&] {
    db::Statement st(tr, kCena);
    for (const auto& w : FRach.wiersze()) {
      st.setParam("CENA", w.cena * (p / 100 + 1));
      st.setParam("ID", w.id);
      st.execute();
    }
    tr.commit();
  });
  FRach.odswiez();
  if (!zapisano) return Wynik::blad({});
  FRach.przejdzDoId(id);
  return Wynik::sukces();
}

Wynik TOperacjePozycji::podziel(int idx, PodzialPozycji& okno) {
  if (idx < 0 || idx >= static_cast<int>(FRach.wiersze().size())) return Wynik::blad({});
  const WierszKoszyka w = FRach.wiersze()[idx];
  // A row of quantity 1 or less cannot be split.
  if (w.ilosc <= 1) return Wynik::blad({});
  const WyborPodzialu wybor = okno.pokaz(w.nazwa, w.ilosc);
  if (wybor.tryb == TrybPodzialu::Anuluj) return Wynik::blad({});
  if (auto m = sprawdzPodzial(w.ilosc, wybor.podziel_ile)) return pokaz(*m);
  const long long W = w.maKaucje() ? std::llround(w.kaucjeIloscWyd) : 0;
  const long long Z = w.maKaucje() ? std::llround(w.kaucjeIloscZwrot) : 0;
  const auto czesci = czesciPodzialu(wybor.tryb, w.ilosc, wybor.podziel_ile, W, Z);
  // Fewer than two parts, as in cutting 6 into parts of 6, changes nothing.
  if (czesci.size() < 2) return Wynik::blad({});

  db::TDM1& dm = FRach.dm();
  const Wynik wynik = zBlokadaMagazynow(dm, [&](db::Transaction& tr, db::TUnikat& blokada) -> Wynik {
    std::vector<WierszKoszyka> nowe;
    // Part 0 stays on the original row: its quantity and deposit counts are rewritten. Each
    // further part becomes a copy of the row with its own quantity and deposits.
    if (!wykonajLubWycofaj(tr, [&] {
          db::Statement ilosc(tr, kIlosc);
          ilosc.setParam("ILOSC", czesci[0].ilosc);
          ilosc.setParam("ID", w.id);
          ilosc.execute();
          if (w.maKaucje()) zmienKaucje(tr, *w.kaucjeId, czesci[0].wyd, czesci[0].zwrot);
          for (std::size_t i = 1; i < czesci.size(); ++i) {
            db::Statement kopia(tr, kKopiaWiersza);
            kopia.setParam("ILOSC", czesci[i].ilosc);
            kopia.setParam("ID_OLD", w.id);
            kopia.execute();
            WierszKoszyka n = w;
            n.id = kopia.field("ID").toInt();
            nowe.push_back(n);
            if (w.maKaucje()) kopiujKaucje(tr, kKopiaKaucji, w.id, n.id, czesci[i]);
            // The components are copied before their deposits, because the deposit copy looks up
            // the new components by warehouse.
            db::Statement s(tr, kKopiaSkladnikow);
            s.setParam("ID_NEW", n.id);
            s.setParam("ID_OLD", w.id);
            s.execute();
            if (w.maKaucje()) kopiujKaucje(tr, kKopiaKaucjiSkladnikow, w.id, n.id, czesci[i]);
          }
        }))
      return Wynik::blad({});
    // The stock taken for the row is shared out to its parts, so that each
    // part gives back its own share when it is removed later.
    std::vector<LiniaStanu> linie;
    // Stock lines of the original row and of every new row are passed together, so each part has
    // its own lines.
    if (!wykonajLubWycofaj(tr, [&] {
          linie = linieWiersza(tr, w);
          for (const auto& n : nowe) {
            auto l = linieWiersza(tr, n);
            linie.insert(linie.end(), l.begin(), l.end());
          }
        }))
      return Wynik::blad({});
    if (auto blad = zdejmijZeStanu(dm, FRach.stacja().kontekst(FOper), tr, linie, blokada))
      return pokaz(*blad);
    if (!wykonajLubWycofaj(tr, [&] { tr.commit(); })) return Wynik::blad({});
    return Wynik::sukces();
  });
  FRach.odswiez();
  return wynik;
}

// Moves the marked rows, or every row when none is marked.
Wynik TOperacjePozycji::przenies(WyborStolika& wybor) {
  if (FRach.pusty()) return Wynik::blad({});
  std::vector<int> ids;
  const auto zazn = FRach.indeksyZaznaczonych();
  if (zazn.empty())
    for (const auto& w : FRach.wiersze()) ids.push_back(w.id);
  else
    for (int i : zazn) ids.push_back(FRach.wiersze()[i].id);
  const long long n = static_cast<long long>(ids.size());
  const std::string pytanie =
      "Czy przenieść " + std::to_string(n) + util::PolishPlural(n, " pozycję", " pozycje", " pozycji") + "?";
  if (!FDialogi.pytanie(true, QString::fromStdString(pytanie), false)) return Wynik::blad({});
  const auto cel = wybor.wybierz();
  // Choosing nothing, or the current table, ends without a change.
  if (!cel || *cel == FRach.stolik()) return Wynik::blad({});
  std::string komunikat;
  // The target table is locked first; if that fails the message from `zablokujStolik` is returned
  // and nothing is moved.
  auto blokada =
      zablokujStolik(FRach.dm(), FRach.stacja(), FOper, *cel, kSprzedazNaStolik, FDialogi, &komunikat);
  if (!blokada) return Wynik::blad(komunikat);
  Wynik wynik = Wynik::sukces();
  db::Transaction tr = FRach.dm().newTransaction(db::TxKind::Write);
  if (!wykonajLubWycofaj(tr, [&] {
        db::Statement st(tr, kStolik);
        for (int id : ids) {
          st.setParam("STOLIK", *cel);
          st.setParam("ID", id);
          st.execute();
        }
        tr.commit();
      }))
    wynik = pokaz(kBladZatwierdzania);
  // The target table's lock is released whether or not the move was committed.
  blokada->Zwolnij();
  FRach.odswiez();
  return wynik;
}

// Pairs a description with each statement of this file. Filtered forms are listed with the
// current-row filter and with the sample id list {1, 2}, so each entry is a complete statement.
db::ListaSql tekstySqlOperacjiRachunku() {
  return {
      {"Bill item edit: quantity, price and note", kZmienWiersz},
      {"Bill item edit and deposit window: deposit counts", kZmienKaucje},
      {"Bill item edit: warehouses of a service row's components", kSkladnikiMagazyny},
      {"Bill item edit and delete: write-off record", kSpad},
      {"Bill item delete: stock lines of the current row", zamien(kLinieStanu, "%F", "K.ID = :ID")},
      {"Bill item delete: current row", std::string(kUsunWiersze) + "ID = :ID"},
      {"Bill item delete: stock lines of the marked rows", zamien(kLinieStanu, "%F", filtrIds({1, 2}, "K."))},
      {"Bill item delete: marked rows", kUsunWiersze + filtrIds({1, 2}, "")},
      {"Bill: discount of a row", kRabat},
      {"Bill: price of a row", kCena},
      {"Bill: quantity of a row", kIlosc},
      {"Bill: table of a row", kStolik},
      {"Row split: copy of the row", kKopiaWiersza},
      {"Row split: copy of the row's deposit", kKopiaKaucji},
      {"Row split: copy of the components", kKopiaSkladnikow},
      {"Row split: copy of the components' deposits", kKopiaKaucjiSkladnikow},
  };
}

}  // namespace vardum::sales
