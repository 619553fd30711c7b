/*
 * Charges amount passes and swaps basket discounts for pass discounts, always on the caller's
 * transaction. rabaty_karnetu returns the discounts it overwrote, in the order it met the rows, so
 * that przywroc_rabaty can write each of them back.
 */
#include "db/passes.h"

#include "db/ops_common.h"
#include "db/query.h"
#include "db/statement.h"
#include "util/text.h"

namespace vardum::db {

namespace {

constexpr const char* kObciaz =
    "update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = KWOTA_DO_WYKORZYSTANIA - :KWOTA where ID = :ID "
    "and AKTYWNY = 'T' and WAZNOSC_DO >= current_date and KWOTA_DO_WYKORZYSTANIA >= :KWOTA";
constexpr const char* kPlatnosc =
    "update or insert into KARNET_PLATNOSCI (ID_KARNETU, RODZAJ, ID_POWIAZANE) values (:ID_KARNETU, 'P', "
    ":ID_POWIAZANE) matching (ID_POWIAZANE, RODZAJ)";
constexpr const char* kWiersze =
    "select ID, TYP, ID_MAG, RABAT from JXT_KOSZYK where ID_SPRZEDAZY = :BAR and STOLIK = :STOLIK";
constexpr const char* kRabatTowaru = "select RABAT_KARNET from MAGAZYN where ID = :ID";
constexpr const char* kRabatUslugi = "select RABAT_KARNET from USLUGI where ID = :ID";
constexpr const char* kUstawRabat = "update JXT_KOSZYK set RABAT = :RABAT where ID = :ID";

}  // namespace

bool karnet_obciaz(Transaction& tr, int id_karnetu, int id_nag, long double kwota) {
  Statement u(tr, kObciaz);
  u.setParam("KWOTA", kwota);
  u.setParam("ID", id_karnetu);
  u.execute();
  // No row updated means the pass is missing, inactive, expired or short of kwota; the payment
  // record is then not written.
  if (u.rowsAffected() != 1) return false;
  Statement st(tr, kPlatnosc);
  st.setParam("ID_KARNETU", id_karnetu);
  st.setParam("ID_POWIAZANE", id_nag);
  st.execute();
  return true;
}

std::vector<RabatWiersza> rabaty_karnetu(Transaction& tr, const std::string& bar, int stolik,
                                         const std::string& filtr) {
  std::string sql = kWiersze;
  // filtr is appended as SQL text after a line break, as one more and-condition on the basket
  // rows.
  if (!filtr.empty()) sql += "\r\nand " + filtr;
  Query wiersze(tr, sql);
  wiersze.setParam("BAR", bar);
  wiersze.setParam("STOLIK", stolik);
  wiersze.open();
  std::vector<RabatWiersza> dawne;
  for (; !wiersze.isEmpty() && !wiersze.eof(); wiersze.next()) {
    const std::string typ = util::Trim(wiersze.field("TYP").toString());
    // Any type other than "M" reads the discount from USLUGI.
    Query rabat(tr, typ == "M" ? kRabatTowaru : kRabatUslugi);
    rabat.setParam("ID", wiersze.field("ID_MAG"));
    rabat.open();
    int ile = 0;
    Value nowy;
    // Counts the product's rows; when there is exactly one, its discount is the value kept.
    for (; !rabat.isEmpty() && !rabat.eof(); rabat.next()) {
      nowy = rabat.field(std::size_t{0});
      ++ile;
    }
    // With no product row or with several, the basket row keeps its discount and is not listed.
    if (ile != 1) continue;
    const int id = wiersze.field("ID").toInt();
    // The old value is saved before the update, so the list holds only rows that were actually
    // changed.
    dawne.push_back({id, wiersze.field("RABAT")});
    Statement st(tr, kUstawRabat);
    st.setParam("RABAT", nowy);
    st.setParam("ID", id);
    st.execute();
  }
  return dawne;
}

void przywroc_rabaty(Transaction& tr, const std::vector<RabatWiersza>& rabaty) {
  for (const RabatWiersza& r : rabaty) {
    // One update per saved entry; an id whose row is gone updates nothing and raises no error.
    Statement st(tr, kUstawRabat);
    st.setParam("RABAT", r.rabat);
    st.setParam("ID", r.id);
    st.execute();
  }
}

}  // namespace vardum::db
