/*
 * Reads a table's basket rows for one sale with a single joined query that also carries each row's
 * deposit data, and computes line, deposit and receipt totals with two-decimal rounding at fixed
 * steps. Rows are chosen either by checkmarks or, when none are set, by the sub-bill of the
 * current row. The chosen IDs are then turned into an SQL filter or a sum.
 */
#include "sales/basket.h"

#include "db/query.h"
#include "util/rounding.h"
#include "util/text.h"

#include <cmath>

namespace vardum::sales {

// Lines joined with line breaks: the MAG_KAUCJE join line ends in "--".
const char* const kWidokWierszy =
    "select K.DATA_WPISU, K.ID_GRUPOWANIA, K.ILOSC, K.NAZWA, K.CENA, K.ID, K.ID_MAG, K.TYP, K.STOLIK, "
    "K.NUMER,\r\n"
    "       K.RABAT, K.WYDRUK_NR, K.OPERATOR, K.KOLEJNOSC, coalesce(U.MAX_RABAT, M.MAX_RABAT, 0) as "
    "RABAT_MAX,\r\n"
    "       coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK,\r\n"
    "       (select list(UM.NAZWA, ', ')\r\n"
    "        from JXT_KOSZYK_POW UP\r\n"
    "        join MAGAZYN UM on UM.ID = UP.ID_MAG\r\n"
    "        where UP.ID_JXT_KOSZYK = K.ID) as SKLADNIKI, K.WYDRUK_OPIS, K.MODYFIKACJA_CENY, "
    "K.PODRACHUNEK,\r\n"
    "       KA.ID as KAUCJE_ID, KA.ID_DEF_KAUCJE as KAUCJE_ID_DEF_KAUCJE, KA.ILOSC_WYD as "
    "KAUCJE_ILOSC_WYD,\r\n"
    "       KA.KONTO_ZWROT as KAUCJE_KONTO_ZWROT, KA.KONTO_WYDANIE as KAUCJE_KONTO_WYDANIE,\r\n"
    "       KA.K_ROZLICZENIA_KAUCJI as KAUCJE_K_ROZLICZENIA_KAUCJI, KA.ILOSC_ZWROT as KAUCJE_ILOSC_ZWROT,\r\n"
    "       KA.CENA as KAUCJE_CENA, P.ID_MAG as KAUCJE_ID_MAG_POW, MK.RODZAJ_KAUCJI as KAUCJE_RODZAJ,\r\n"
    "       MK.MNOZNIK as KAUCJE_MNOZNIK, coalesce(M.MAGAZYN, U.MAGAZYN) as MAGAZYN\r\n"
    "from JXT_KOSZYK K\r\n"
    "left join MAGAZYN M on M.ID = K.ID_MAG and K.TYP = 'M'\r\n"
    "left join USLUGI U on U.ID = K.ID_MAG and K.TYP = 'U'\r\n"
    "left join KAUCJE_DOK('JXT_KOSZYK', K.ID) KA on 1 = 1\r\n"
    "left join JXT_KOSZYK_POW P on P.ID = iif(KA.TYP_POWIAZANE = 'T', KA.ID_POWIAZANE, null)\r\n"
    "left join MAG_KAUCJE MK on MK.ID_DEF_KAUCJE = KA.ID_DEF_KAUCJE and MK.TYP_POWIAZANE = "
    "iif(KA.TYP_POWIAZANE = "
    "'T', 'M', K.TYP) and --\r\n"
    "      MK.ID_POWIAZANE = iif(KA.TYP_POWIAZANE = 'T', P.ID_MAG, K.ID_MAG)\r\n"
    "where K.STOLIK = :STOLIK and\r\n"
    "      K.ID_SPRZEDAZY = :BAR\r\n"
    "order by K.KOLEJNOSC, K.ID;";

// All stored columns of a sale's basket rows at one table.
const char* const kPelneWiersze = "select * from JXT_KOSZYK where ID_SPRZEDAZY = :BAR and STOLIK = :STOLIK";
// All component rows linked to one basket row.
const char* const kSkladnikiWiersza = "select * from JXT_KOSZYK_POW where ID_JXT_KOSZYK = :ID_JXT_KOSZYK";

// Returns the sub-bill number from a single trimmed digit 1..9: "3" gives 3. Empty text, "0", "10"
// or a letter all give 1.
int WierszKoszyka::numerPodrachunku() const {
  const std::string p = util::Trim(podrachunek);
  if (p.size() == 1 && p[0] >= '1' && p[0] <= '9') return p[0] - '0';
  return 1;
}

namespace {
std::string tekst(const db::Value& v) { return v.toString(); }
}  // namespace

std::vector<WierszKoszyka> czytajWiersze(db::Transaction& tr, int stolik, const std::string& bar) {
  db::Query q(tr, kWidokWierszy);
  q.setParam("STOLIK", stolik);
  q.setParam("BAR", bar);
  q.open();
  std::vector<WierszKoszyka> wynik;
  // Reserves room for every row up front. Column indexes are looked up once below rather than per
  // row.
  wynik.reserve(q.recordCount());
  const int iData = q.fieldIndex("DATA_WPISU"), iGrup = q.fieldIndex("ID_GRUPOWANIA"),
            iIlosc = q.fieldIndex("ILOSC"), iNazwa = q.fieldIndex("NAZWA"), iCena = q.fieldIndex("CENA"),
            iId = q.fieldIndex("ID"), iIdMag = q.fieldIndex("ID_MAG"), iTyp = q.fieldIndex("TYP"),
            iStolik = q.fieldIndex("STOLIK"), iNumer = q.fieldIndex("NUMER"), iRabat = q.fieldIndex("RABAT"),
            iWydrukNr = q.fieldIndex("WYDRUK_NR"), iOper = q.fieldIndex("OPERATOR"),
            iKol = q.fieldIndex("KOLEJNOSC"), iRabatMax = q.fieldIndex("RABAT_MAX"),
            iBon = q.fieldIndex("BONOWNIK"), iSkl = q.fieldIndex("SKLADNIKI"),
            iOpis = q.fieldIndex("WYDRUK_OPIS"), iMod = q.fieldIndex("MODYFIKACJA_CENY"),
            iPodr = q.fieldIndex("PODRACHUNEK"), iKId = q.fieldIndex("KAUCJE_ID"),
            iKDef = q.fieldIndex("KAUCJE_ID_DEF_KAUCJE"), iKWyd = q.fieldIndex("KAUCJE_ILOSC_WYD"),
            iKKZ = q.fieldIndex("KAUCJE_KONTO_ZWROT"), iKKW = q.fieldIndex("KAUCJE_KONTO_WYDANIE"),
            iKKR = q.fieldIndex("KAUCJE_K_ROZLICZENIA_KAUCJI"), iKZwr = q.fieldIndex("KAUCJE_ILOSC_ZWROT"),
            iKCena = q.fieldIndex("KAUCJE_CENA"), iKPow = q.fieldIndex("KAUCJE_ID_MAG_POW"),
            iKRodz = q.fieldIndex("KAUCJE_RODZAJ"), iKMn = q.fieldIndex("KAUCJE_MNOZNIK"),
            iMagazyn = q.fieldIndex("MAGAZYN");
  for (const auto& r : q.rows()) {
    WierszKoszyka w;
    w.dataWpisu = r[iData].toDateTime();
    w.idGrupowania = r[iGrup].toInt();
    w.ilosc = r[iIlosc].toNumber();
    w.nazwa = tekst(r[iNazwa]);
    w.cena = r[iCena].toNumber();
    w.id = r[iId].toInt();
    w.idMag = r[iIdMag].toInt();
    w.typ = util::Trim(tekst(r[iTyp]));
    w.stolik = r[iStolik].toInt();
    w.numer = tekst(r[iNumer]);
    w.rabat = r[iRabat].toNumber();
    // The print number and deposit ID are set only when the column is not NULL; otherwise they
    // keep the struct's defaults.
    if (!r[iWydrukNr].isNull()) w.wydrukNr = r[iWydrukNr].toInt();
    w.operator_ = tekst(r[iOper]);
    w.kolejnosc = util::Trim(tekst(r[iKol]));
    w.rabatMax = r[iRabatMax].toNumber();
    w.bonownik = util::Trim(tekst(r[iBon]));
    w.skladniki = tekst(r[iSkl]);
    w.wydrukOpis = tekst(r[iOpis]);
    w.modyfikacjaCeny = util::Trim(tekst(r[iMod]));
    w.podrachunek = util::Trim(tekst(r[iPodr]));
    if (!r[iKId].isNull()) w.kaucjeId = r[iKId].toInt();
    w.kaucjeIdDefKaucje = r[iKDef].toInt();
    w.kaucjeIloscWyd = r[iKWyd].toNumber();
    w.kaucjeIloscZwrot = r[iKZwr].toNumber();
    w.kaucjeCena = r[iKCena].toNumber();
    w.kaucjeKontoZwrot = tekst(r[iKKZ]);
    w.kaucjeKontoWydanie = tekst(r[iKKW]);
    w.kaucjeKRozliczeniaKaucji = tekst(r[iKKR]);
    w.kaucjeIdMagPow = r[iKPow].toInt();
    // Only the first character of the trimmed deposit kind is kept; empty text stays empty.
    w.kaucjeRodzaj = util::Trim(tekst(r[iKRodz])).substr(0, 1);
    w.kaucjeMnoznik = r[iKMn].toNumber();
    w.magazyn = r[iMagazyn].toInt();
    wynik.push_back(std::move(w));
  }
  return wynik;
}

// Each step is rounded: the discount fraction to 4 places, then the discount, the unit price and
// the total to 2. For example, price 12.50, 10% and quantity 3 give 1.25 off, 11.25 per unit and
// 33.75 in total.
long double wartoscPozycji(long double ilosc, long double cena, long double rabat) {
  using util::R2;
  using util::R4;
  return R2(ilosc * R2(cena - R2(cena * R4(rabat / 100))));
}

long double wartoscKaucji(const WierszKoszyka& w) {
  if (!w.maKaucje()) return 0;
  // Deposit value is the unrounded price times (issued − returned). It is 0 for a row with no
  // deposit.
  return w.kaucjeCena * (w.kaucjeIloscWyd - w.kaucjeIloscZwrot);
}

long double wartoscKontrolna(const WierszKoszyka& w) {
  using util::R2;
  // Differs from wartoscPozycji by rounding the discount fraction to 2 places: 12.25% becomes 0.12
  // here but stays 0.1225 there.
  return R2(w.ilosc * (w.cena - R2(w.cena * R2(w.rabat / 100))));
}

// Each line's gross is computed from rounded price, discount and quantity, with an unrounded
// discount fraction. VAT is taken out of the gross: gross 123.00 at rate 23 gives 23 * 123 / 123 =
// 23.00. Gross and VAT are rounded as they accumulate, and net is gross minus VAT.
SumyParagonu sumyParagonu(const std::vector<PozycjaParagonu>& pozycje) {
  using util::R2;
  SumyParagonu s;
  for (const auto& p : pozycje) {
    const long double a = R2(p.cena), b = R2(p.rabat), c = R2(p.ilosc);
    const long double rate = util::VatRate(p.vatOpis);
    const long double e = R2(c * R2(a - R2(a * (b / 100))));
    const long double h = R2(R2(rate * e) / R2(rate + 100));
    s.brutto = R2(s.brutto + e);
    s.vat = R2(s.vat + h);
  }
  s.netto = R2(s.brutto - s.vat);
  return s;
}

bool pozycjeNiezerowe(const std::vector<WierszKoszyka>& wiersze) {
  // An empty basket fails, and so does any row whose control value is below 0.005.
  if (wiersze.empty()) return false;
  for (const auto& w : wiersze)
    if (wartoscKontrolna(w) < 0.005L) return false;
  return true;
}

namespace {
// The first entry with a matching ID decides; an ID with no entry counts as unchecked.
bool oznaczony(const Haczyki& h, int id) {
  for (const auto& e : h.entries())
    if (e.id == id) return e.Dane;
  return false;
}
}  // namespace

int liczbaZaznaczonych(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki) {
  int n = 0;
  for (const auto& w : wiersze)
    if (oznaczony(haczyki, w.id)) ++n;
  return n;
}

// Any checked row makes the result exactly the checked rows. Otherwise, with podrachunek set and a
// valid current index, it is every row sharing that row's sub-bill number. In all other cases it
// is empty.
std::vector<int> wybraneWiersze(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki,
                                int biezacy, bool podrachunek) {
  std::vector<int> wynik;
  const bool saZaznaczone = liczbaZaznaczonych(wiersze, haczyki) > 0;
  const bool maBiezacy = biezacy >= 0 && biezacy < static_cast<int>(wiersze.size());
  for (int i = 0; i < static_cast<int>(wiersze.size()); ++i) {
    if (saZaznaczone) {
      if (oznaczony(haczyki, wiersze[i].id)) wynik.push_back(i);
    } else if (podrachunek && maBiezacy) {
      if (wiersze[i].numerPodrachunku() == wiersze[biezacy].numerPodrachunku()) wynik.push_back(i);
    }
  }
  return wynik;
}

// IDs go into IN lists of 250 joined by "or": 251 IDs give "(pID in (1,…,250) or pID in (251))".
// No IDs give an empty string.
std::string filtrIds(const std::vector<int>& ids, const std::string& prefix) {
  if (ids.empty()) return {};
  std::string lista;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) lista += (i % 250 == 0) ? ") or " + prefix + "ID in (" : ",";
    lista += std::to_string(ids[i]);
  }
  return "(" + prefix + "ID in (" + lista + "))";
}

std::string filtrPozycji(const std::vector<WierszKoszyka>& wiersze, const Haczyki& haczyki, int biezacy,
                         const std::string& prefix, bool tylkoZaznaczone) {
  std::vector<int> ids;
  // tylkoZaznaczone turns off the sub-bill fallback, so with nothing checked the filter is empty.
  for (int i : wybraneWiersze(wiersze, haczyki, biezacy, !tylkoZaznaczone)) ids.push_back(wiersze[i].id);
  return filtrIds(ids, prefix);
}

long double sumaWierszy(const std::vector<WierszKoszyka>& wiersze, const std::vector<int>& indeksy,
                        long double* kaucje) {
  long double suma = 0, k = 0;
  for (int i : indeksy) {
    suma += wartoscPozycji(wiersze[i]);
    k += wartoscKaucji(wiersze[i]);
  }
  if (kaucje) *kaucje = k;
  return suma + k;
}

}  // namespace vardum::sales
