/*
 * Reads a receipt, its payment rows, its register accounts and the customer of its latest cash
 * document, and writes cash documents, all through fixed SQL texts on the caller's transaction. A
 * cash document is inserted with number -1; nastepnyNumerKasy then computes the next number, and
 * nadajNumerKasy writes it over that -1. tekstySqlZmianyPlatnosci lists the same constants, so the
 * statement check prepares exactly the texts these functions run.
 */
#include "db/payment_change.h"

#include "db/journal.h"
#include "db/ops_common.h"

#include <cmath>

namespace vardum::db {
namespace {

using detail::trim;

// ANULACJA is 'T' when a DET_ANUL row exists for the receipt. ROZKSIEGOWANY is the highest
// ZAKSIEGOWANY value among the receipt's PD cash documents.
constexpr const char* kParagon =
    "select D.FIRMA, iif(A.ID_NAG is null, 'N', 'T') as ANULACJA, D.SERIA, D.NR_CALY,\r\n"
    "       D.ZAKSIEGOWANY, D.ID_FK,\r\n"
    "       (select max(KS.ZAKSIEGOWANY) from KASA KS\r\n"
    "        where KS.TYP_TRANZAKCJI = 'PD' and KS.ID_TRANZAKCJI = D.ID) as ROZKSIEGOWANY\r\n"
    "from DET_NAG D\r\n"
    "left join DET_ANUL A on A.ID_NAG = D.ID\r\n"
    "where D.ID = :ID";

constexpr const char* kPlatnosci = "select RODZAJ, KWOTA from DET_NAG_PL where ID_NAG = :ID_NAG";

constexpr const char* kKontaRejestru = "select KONTO_KASA, KP_GOTOWKA from FK_REJETRY where REJESTR = :SERIA";

// The customer comes from the receipt's PD cash document with the highest ID.
constexpr const char* kKlientKasy =
    "select DLA_NAZWA, DLA_ADRES1, DLA_ADRES2, TYP_KLIENTA, ID_KLIENTA from KASA where ID = (select "
    "max(ID)\r\n"
    "from KASA\r\n"
    "where TYP_TRANZAKCJI = 'PD' and\r\n"
    "ID_TRANZAKCJI = :ID_TRANZAKCJI)";

constexpr const char* kWstawKase =
    "insert into KASA (DATA, DLA_ADRES1, DLA_ADRES2, DLA_NAZWA, FIRMA, ID_KLIENTA, ID_TRANZAKCJI, KOMPUTER, "
    "KWOTA, NR, OPIS, ROK,\r\n"
    "  SERIA, TYP, TYP_KLIENTA, TYP_TRANZAKCJI, KONTO_MA, KONTO_WN, ID_PODPISAL)\r\n"
    "values (:DATA, :DLA_ADRES1, :DLA_ADRES2, :DLA_NAZWA, :FIRMA, :ID_KLIENTA, :ID_TRANZAKCJI, :KOMPUTER, "
    ":KWOTA, -1, :OPIS, :ROK,\r\n"
    "  :SERIA, :TYP, :TYP_KLIENTA, :TYP_TRANZAKCJI, :KONTO_MA, :KONTO_WN, :ID_PODPISAL)\r\n"
    "returning ID";

constexpr const char* kNumerKasy =
    "select max(NR) as NUMER from KASA where TYP = :TYP and SERIA = :SERIA and ROK = :ROK and FIRMA = :FIRMA";

constexpr const char* kNadajNumerKasy = "update KASA K set K.NR = :NR where K.ID = :ID";

// The kept kinds G, K and R are exactly those czytajParagonDoZmiany adds up or skips, so its
// innaPlatnosc tells beforehand whether this delete removes a non-zero row.
constexpr const char* kUsunInnePlatnosci =
    "delete from DET_NAG_PL\r\n"
    "where ID_NAG = :ID_NAG and\r\n"
    "RODZAJ not in ('G', 'K', 'R')";

// A flag is true only for "T" after trimming; "N" or any other text is false.
bool flaga(const Value& v) { return trim(v.toString()) == "T"; }

// Trimmed, cut to `n` characters.
std::string przytnij(const std::string& s, std::size_t n) { return pierwszeZnaki(trim(s), n); }

}  // namespace

ParagonDoZmiany czytajParagonDoZmiany(Transaction& tr, int id_paragonu) {
  ParagonDoZmiany p;
  Query q(tr, kParagon);
  q.setParam("ID", id_paragonu);
  q.open();
  // No such receipt: istnieje stays false and every other field keeps its default.
  if (q.isEmpty()) return p;
  p.istnieje = true;
  p.firma = q.field("FIRMA").toInt();
  p.anulowany = flaga(q.field("ANULACJA"));
  p.seria = trim(q.field("SERIA").toString());
  p.nr_caly = trim(q.field("NR_CALY").toString());
  p.zaksiegowany = flaga(q.field("ZAKSIEGOWANY"));
  p.rozksiegowany = flaga(q.field("ROZKSIEGOWANY"));
  // An ID_FK above 0 marks an invoice made from the receipt.
  p.faktura = q.field("ID_FK").toInt64(0) > 0;

  Query pl(tr, kPlatnosci);
  pl.setParam("ID_NAG", id_paragonu);
  pl.open();
  for (pl.first(); !pl.isEmpty() && !pl.eof(); pl.next()) {
    const std::string rodzaj = trim(pl.field("RODZAJ").toString());
    const long double kwota = pl.field("KWOTA").toNumber();
    // An amount below 0.005 in absolute value counts as zero, so a leftover 0.004 row of another
    // kind does not set innaPlatnosc. Pass rows "R" never set it.
    if (rodzaj == "G")
      p.gotowka += kwota;
    else if (rodzaj == "K")
      p.karta += kwota;
    else if (rodzaj != "R" && std::fabs(static_cast<double>(kwota)) >= 0.005)
      p.innaPlatnosc = true;
  }
  return p;
}

KontaRejestru czytajKontaRejestru(Transaction& tr, const std::string& seria) {
  Query q(tr, kKontaRejestru);
  q.setParam("SERIA", seria);
  q.open();
  if (q.isEmpty()) return {};
  return {trim(q.field("KONTO_KASA").toString()), trim(q.field("KP_GOTOWKA").toString())};
}

KlientDokumentuKasowego czytajKlientaKasy(Transaction& tr, int id_paragonu) {
  KlientDokumentuKasowego k;
  Query q(tr, kKlientKasy);
  q.setParam("ID_TRANZAKCJI", id_paragonu);
  q.open();
  if (q.isEmpty()) return k;
  k.nazwa = przytnij(q.field("DLA_NAZWA").toString(), 100);
  k.adres1 = przytnij(q.field("DLA_ADRES1").toString(), 100);
  k.adres2 = przytnij(q.field("DLA_ADRES2").toString(), 100);
  const std::string typ = trim(q.field("TYP_KLIENTA").toString());
  // An empty customer kind becomes "N", the same as when no cash document exists.
  k.typ = typ.empty() ? "N" : typ;
  const std::int64_t id = q.field("ID_KLIENTA").toInt64(-1);
  // Ids of 0 or below become -1, the no-customer value.
  k.id = id > 0 ? static_cast<int>(id) : -1;
  return k;
}

int wstawDokumentKasowy(Transaction& tr, const DokumentKasowy& d) {
  Statement st(tr, kWstawKase);
  st.setParam("DATA", d.data);
  st.setParam("DLA_ADRES1", optText(d.klient.adres1, 100));
  st.setParam("DLA_ADRES2", optText(d.klient.adres2, 100));
  st.setParam("DLA_NAZWA", optText(d.klient.nazwa, 100));
  st.setParam("FIRMA", d.firma);
  st.setParam("ID_KLIENTA", d.klient.id);
  st.setParam("ID_TRANZAKCJI", d.id_paragonu);
  st.setParam("KOMPUTER", optText(d.komputer, 30));
  st.setParam("KWOTA", d.kwota);
  st.setParam("OPIS", optText(d.opis, 100));
  st.setParam("ROK", d.rok);
  st.setParam("SERIA", d.seria);
  st.setParam("TYP", d.typ);
  st.setParam("TYP_KLIENTA", d.klient.typ);
  // The same transaction kind that kParagon and kKlientKasy filter on, so this document is found
  // by later reads.
  st.setParam("TYP_TRANZAKCJI", "PD");
  st.setParam("KONTO_MA", optText(d.konto_ma, 30));
  st.setParam("KONTO_WN", optText(d.konto_wn, 30));
  st.setParam("ID_PODPISAL", optRef(d.id_podpisal));
  st.execute();
  // The insert returns ID; no returned row is thrown as a DbError, so the caller rolls back.
  if (st.eof()) throw DbError(DbErrorKind::Other, "Brak identyfikatora nowego dokumentu kasowego");
  return st.field(std::size_t{0}).toInt();
}

int nastepnyNumerKasy(Transaction& tr, const std::string& typ, const std::string& seria, int rok, int firma) {
  Query q(tr, kNumerKasy);
  q.setParam("TYP", typ);
  q.setParam("SERIA", seria);
  q.setParam("ROK", rok);
  q.setParam("FIRMA", firma);
  q.open();
  // A max NR of 41 gives 42. An empty result, 0, or a negative max such as the -1 of a document
  // not yet numbered gives 1.
  const std::int64_t max = q.isEmpty() ? 0 : q.field("NUMER").toInt64(0);
  return max > 0 ? static_cast<int>(max + 1) : 1;
}

// Overwrites the -1 that wstawDokumentKasowy inserted with the number from nastepnyNumerKasy.
void nadajNumerKasy(Transaction& tr, int id, int nr) {
  Statement st(tr, kNadajNumerKasy);
  st.setParam("NR", nr);
  st.setParam("ID", id);
  st.execute();
}

void usunInnePlatnosci(Transaction& tr, int id_paragonu) {
  Statement st(tr, kUsunInnePlatnosci);
  st.setParam("ID_NAG", id_paragonu);
  st.execute();
}

// The names are only labels for the statement check; the texts are the very constants the
// functions above run.
ListaSql tekstySqlZmianyPlatnosci() {
  return {
      {"Payment form change: receipt", kParagon},
      {"Payment form change: payment rows", kPlatnosci},
      {"Payment form change: register accounts", kKontaRejestru},
      {"Payment form change: customer of the earlier cash document", kKlientKasy},
      {"Payment form change: cash document", kWstawKase},
      {"Payment form change: cash document numbering", kNumerKasy},
      {"Payment form change: cash document number", kNadajNumerKasy},
      {"Payment form change: other payment rows", kUsunInnePlatnosci},
  };
}

}  // namespace vardum::db
