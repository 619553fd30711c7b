/*
 * Runs the SQL of the deposit return, each call on the caller's transaction. The return header and
 * the KW cash document are both inserted with NR -1 and numbered later: kaucje_zwrot_numeruj
 * numbers the header after its lines are added, and kasa_numeruj numbers the cash document. Ids
 * come back through RETURNING clauses.
 */
#include "db/deposits.h"

#include "db/cash_document.h"
#include "db/ops_common.h"
#include "db/query.h"
#include "db/statement.h"
#include "db/statement_value.h"

namespace vardum::db {

namespace {

constexpr const char* kZmienIlosci =
    "update KAUCJE set ILOSC_WYD = :ILOSC_WYD, ILOSC_ZWROT = :ILOSC_ZWROT where ID = :ID";
// The year comes from the server's current_date, not the station clock, so the number series
// follows the server's year.
constexpr const char* kWstawNaglowek =
    "insert into KAUCJE_NAG (NR, SERIA, ROK, ID_OPERATORA, RODZAJ, K_PLATNOSCI, FIRMA, PLATNOSC)\r\n"
    "values (-1, :SERIA, extract(year from current_date), :ID_OPERATORA, 'Z', :K_PLATNOSCI, :FIRMA, 'G')\r\n"
    "returning ID";
constexpr const char* kWstawPozycje =
    "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, KONTO_ZWROT, KONTO_WYDANIE, "
    "K_ROZLICZENIA_KAUCJI, ILOSC_WYD, ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS)\r\n"
    "values ('N', :ID_POWIAZANE, :ID_DEF_KAUCJE, :KONTO_ZWROT, :KONTO_WYDANIE, :K_ROZLICZENIA_KAUCJI, 0, "
    ":ILOSC_ZWROT, :CENA, current_date, :ID_MAG_SPIS)";
// Only rows with NR > 0 take part, so other headers still waiting at -1 do not raise the count.
// Example: numbers 1, 2 and 5 already exist in the series, year and firm, so this header gets 6.
constexpr const char* kNumeruj =
    "update KAUCJE_NAG N set N.NR = (select coalesce(max(X.NR), 0) + 1 from KAUCJE_NAG X where X.SERIA = "
    "N.SERIA and X.ROK = N.ROK and X.FIRMA = N.FIRMA and X.NR > 0)\r\nwhere N.ID = :ID\r\nreturning "
    "N.NR_CALY";
constexpr const char* kWstawKase =
    "insert into KASA (FIRMA, DATA, NR, ROK, TYP, KWOTA, OPIS, ID_KLIENTA, KOMPUTER, ID_TRANZAKCJI, "
    "TYP_TRANZAKCJI, SERIA, ID_PODPISAL)\r\n"
    "values (:FIRMA, current_date, -1, extract(year from current_date), 'KW', :KWOTA, :OPIS, -1, :KOMPUTER, "
    ":ID_TRANZAKCJI, 'KU', :SERIA, :ID_PODPISAL)\r\nreturning ID";
// Series, year and firm come from the row :ID itself through the self-join. With no matching rows
// the aggregate still yields one row, coalesce(null, 0) + 1 = 1.
constexpr const char* kNumerKasy =
    "select coalesce(max(K.NR),0)+1 as NUMER from KASA K join KASA D on D.ID = :ID where K.TYP = :TYP and "
    "K.SERIA = D.SERIA and K.ROK = D.ROK and K.FIRMA = D.FIRMA and K.NR > 0";

// Reads the RETURNING id from the first column. The result is 0 when no row came back.
int zwrocId(Statement& st) {
  st.execute();
  const int id = st.eof() ? 0 : st.field(std::size_t{0}).toInt();
  st.close();
  return id;
}

}  // namespace

// Both counts are overwritten with the given values, not added to the stored ones.
void kaucja_zmien_ilosci(Transaction& tr, int id_kaucji, int ilosc_wyd, int ilosc_zwrot) {
  Statement st(tr, kZmienIlosci);
  st.setParam("ILOSC_WYD", ilosc_wyd);
  st.setParam("ILOSC_ZWROT", ilosc_zwrot);
  st.setParam("ID", id_kaucji);
  st.execute();
}

int kaucje_zwrot_wstaw(Transaction& tr, const NaglowekZwrotu& n) {
  Statement st(tr, kWstawNaglowek);
  st.setParam("SERIA", n.seria);
  st.setParam("ID_OPERATORA", optRef(n.id_operatora));
  st.setParam("K_PLATNOSCI", optText(n.k_platnosci, 30));
  st.setParam("FIRMA", n.firma);
  return zwrocId(st);
}

// The SQL fixes TYP_POWIAZANE to 'N', ILOSC_WYD to 0 and KIEDY to the server date. The returned
// package count goes into ILOSC_ZWROT.
void kaucje_zwrot_pozycja(Transaction& tr, int id_dokumentu, const PozycjaZwrotu& p, int id_mag_spis) {
  Statement st(tr, kWstawPozycje);
  st.setParam("ID_POWIAZANE", id_dokumentu);
  st.setParam("ID_DEF_KAUCJE", p.id_def_kaucje);
  st.setParam("KONTO_ZWROT", optText(p.konto_zwrot, 30));
  st.setParam("KONTO_WYDANIE", optText(p.konto_wydanie, 30));
  st.setParam("K_ROZLICZENIA_KAUCJI", optText(p.k_rozliczenia_kaucji, 30));
  st.setParam("ILOSC_ZWROT", p.ilosc);
  st.setParam("CENA", p.cena);
  st.setParam("ID_MAG_SPIS", optRef(id_mag_spis));
  st.execute();
}

std::string kaucje_zwrot_numeruj(Transaction& tr, int id_dokumentu) {
  Statement st(tr, kNumeruj);
  st.setParam("ID", id_dokumentu);
  st.execute();
  const std::string nr = st.eof() ? std::string() : st.field(std::size_t{0}).toString();
  st.close();
  return nr;
}

int kasa_wyplata_wstaw(Transaction& tr, const WyplataKasy& w) {
  Statement st(tr, kWstawKase);
  st.setParam("FIRMA", w.firma);
  st.setParam("KWOTA", w.kwota);
  st.setParam("OPIS", optText(w.opis, 100));
  st.setParam("KOMPUTER", optText(w.komputer, 30));
  st.setParam("ID_TRANZAKCJI", w.id_tranzakcji);
  st.setParam("SERIA", w.seria);
  st.setParam("ID_PODPISAL", optRef(w.id_podpisal));
  return zwrocId(st);
}

int kasa_numeruj(Transaction& tr, int id_kasy, const std::string& typ) {
  // The inner block ends the Query before nadaj_numer_kasy runs on the same transaction.
  int nr = 0;
  {
    Query q(tr, kNumerKasy);
    q.setParam("ID", id_kasy);
    q.setParam("TYP", typ);
    q.open();
    nr = q.isEmpty() ? 0 : q.field(std::size_t{0}).toInt();
  }
  // Numbering is skipped only when the query returned no row, in which case 0 is returned.
  if (nr > 0) nadaj_numer_kasy(tr, id_kasy, nr);
  return nr;
}

}  // namespace vardum::db
