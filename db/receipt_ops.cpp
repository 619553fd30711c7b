/*
 * Each write prepares a fixed statement text from tekstySql on the caller's transaction, binds
 * named parameters and runs it; inserts answer the new id through detail::wstawIZwrocId. The
 * readers return opened Query objects, and the line inserts copy their current row column by
 * column. So a caller reads wiersze_do_paragonu, inserts the header and lines while walking it,
 * then deletes the same rows with the same filter. The last two functions go through
 * TDM1::oneValue instead and report failure by their result.
 */
#include "db/receipt_ops.h"

#include "db/ops_common.h"
#include "db/sql_texts.h"
#include "db/statement.h"
#include "util/text.h"

namespace vardum::db {
namespace {

std::string zFiltrem(const char* tekst, const std::string& filtr) {
  std::string s = tekst;
  // The filter is joined with "and" after the text, so the text must accept a further condition;
  // each distinct filter makes a distinct statement text.
  if (!filtr.empty()) s += "\r\nand " + filtr;
  return s;
}

}  // namespace

Query wiersze_do_paragonu(Transaction& tr, const std::string& bar, int stolik, const std::string& filtr) {
  Query q(tr, zFiltrem(tekstySql::kWierszeParagonu, filtr));
  q.setParam("BAR", bar);
  q.setParam("STOLIK", stolik);
  q.open();
  return q;
}

Query skladniki_do_paragonu(Transaction& tr, int idWiersza) {
  Query q(tr, tekstySql::kSkladnikiParagonu);
  q.setParam("ID_JXT_KOSZYK", idWiersza);
  q.open();
  return q;
}

int wstaw_naglowek_paragonu(Transaction& tr, const NaglowekParagonu& n) {
  Statement st(tr, tekstySql::kNaglowekParagonu);
  st.setParam("FIRMA", n.firma);
  st.setParam("NETTO", n.netto);
  st.setParam("VAT", n.vat);
  st.setParam("MIESIAC", n.miesiac);
  st.setParam("ROK", n.rok);
  st.setParam("KOMPUTER", optText(n.komputer, 30));
  st.setParam("SERIA", n.seria);
  st.setParam("ID_ZATWIERDZIL", optRef(n.idZatwierdzil));
  return detail::wstawIZwrocId(st);
}

int nastepny_numer_paragonu(Transaction& tr, int firma, const std::string& seria, int rok, int miesiac) {
  Query q(tr, tekstySql::kNumerParagonu);
  q.setParam("FIRMA", firma);
  q.setParam("SERIA", seria);
  q.setParam("ROK", rok);
  q.setParam("MIESIAC", miesiac);
  q.open();
  // The answer is the first column of the first row; an empty result gives 0.
  return q.isEmpty() ? 0 : q.field(std::size_t{0}).toInt();
}

void nadaj_numer_paragonu(Transaction& tr, int idNag, int numer) {
  Statement st(tr, tekstySql::kNadajNumerParagonu);
  st.setParam("NR", numer);
  st.setParam("ID", idNag);
  st.execute();
}

void zapisz_nip_paragonu(Transaction& tr, int idNag, const std::string& nip) {
  Statement st(tr, tekstySql::kNipParagonu);
  st.setParam("ID_DET_NAG", idNag);
  // Longer texts are cut to their first 15 characters; shorter ones are kept as they are.
  st.setParam("NIP", nip.substr(0, 15));
  st.execute();
}

void usun_inne_platnosci(Transaction& tr, int idNag) {
  Statement st(tr, tekstySql::kInnePlatnosciParagonu);
  st.setParam("ID_NAG", idNag);
  st.execute();
}

int wstaw_pozycje_paragonu(Transaction& tr, int idNag, const Query& wiersz) {
  Statement st(tr, tekstySql::kPozycjaParagonu);
  st.setParam("ID_NAG", idNag);
  // These columns go across under the same names; a name the query lacks makes Query::field throw
  // DbError.
  for (const char* kol :
       {"NAZWA", "NUMER", "RABAT", "J_M", "ILOSC", "PKWIU", "KONTO_KSIEGOWE", "KONTO_VATU", "ID_MAG", "TYP",
        "CENA_ZAK_WARZONA", "K_MAGAZYNOWE", "K_ROZLICZENIA_ZAKUPU", "ID_GRUPOWANIA", "VAT_SPRZ_OPIS"})
    st.setParam(kol, wiersz.field(kol));
  // The basket's CENA becomes the net sale price, and the VAT rate is derived from the rate's
  // description text. TYP fills both TYP and TYP_OPLATY.
  st.setParam("CENA_SPRZ_NETTO", wiersz.field("CENA"));
  st.setParam("VAT_SPRZ", util::VatRate(wiersz.field("VAT_SPRZ_OPIS").toString()));
  st.setParam("TYP_OPLATY", wiersz.field("TYP"));
  return detail::wstawIZwrocId(st);
}

int wstaw_skladnik_paragonu(Transaction& tr, int idPozycji, const Query& skladnik) {
  Statement st(tr, tekstySql::kSkladnikParagonu);
  st.setParam("ID_DET_POZ", idPozycji);
  for (const char* kol : {"ID_MAG", "CENA_SPRZ_NETTO", "VAT_SPRZ_OPIS", "VAT_SPRZ", "ILOSC",
                          "CENA_ZAK_WARZONA", "K_MAGAZYNOWE", "K_ROZLICZENIA_ZAKUPU"})
    st.setParam(kol, skladnik.field(kol));
  return detail::wstawIZwrocId(st);
}

void usun_wiersze_paragonu(Transaction& tr, const std::string& bar, int stolik, const std::string& filtr) {
  // The text is built with zFiltrem exactly like the read, so the same bar, table and filter
  // delete the rows that were read.
  Statement st(tr, zFiltrem(tekstySql::kUsunWierszeParagonu, filtr));
  st.setParam("BAR", bar);
  st.setParam("STOLIK", stolik);
  st.execute();
}

bool oznacz_fiskalizacje_paragonu(TDM1& dm, int idNag, int idKto) {
  Value wynik;
  // The value list follows the order of the names "ID_KTO;ID"; an operator below 1 is sent as no
  // reference.
  return dm.oneValue(tekstySql::kFiskalizacjaParagonu, "ID_KTO;ID", {optRef(idKto), Value(idNag)}, wynik);
}

long double zaplacono_karta(TDM1& dm, char rodzaj, int idPow) {
  Value zaplacono;
  if (!dm.oneValue(tekstySql::kZaplaconoKarta, "RODZAJ;ID_POW", {Value(detail::letter(rodzaj)), Value(idPow)},
                   zaplacono))
    return 0;
  return zaplacono.toNumber();
}

}  // namespace vardum::db
