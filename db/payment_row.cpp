#include "db/payment_row.h"

#include "db/ops_common.h"

namespace vardum::db {

bool zapisz_platnosc(TDM1& dm, Transaction& tr, int id_nag, char rodzaj, long double kwota) {
  Value wynik;
  if (kwota >= 0.005L) {
    return dm.oneValue(
        "update or insert into DET_NAG_PL (ID_NAG, RODZAJ, KONTO, KWOTA)\r\nvalues (:ID_NAG, :RODZAJ, "
        "(select "
        "KONTO\r\n                           from ZWROC_KONTO_PLATNOSCI('P', :ID_NAG, :RODZAJ)), "
        ":KWOTA)\r\nmatching (RODZAJ, ID_NAG)",
        "ID_NAG;RODZAJ;KWOTA", {Value(id_nag), Value(detail::letter(rodzaj)), Value(kwota)}, wynik, &tr);
  }
  return dm.oneValue("delete from DET_NAG_PL where RODZAJ = :RODZAJ and ID_NAG = :ID_NAG", "RODZAJ;ID_NAG",
                     {Value(detail::letter(rodzaj)), Value(id_nag)}, wynik, &tr);
}

}  // namespace vardum::db
