/*
 * Stores or removes one payment row through TDM1::oneValue, choosing the statement by amount:
 * 12.50 stores a row, while 0.004 or a negative amount removes that kind's row.
 */
#include "db/payment_row.h"

#include "db/sql_texts.h"

#include "db/ops_common.h"

namespace vardum::db {

bool zapisz_platnosc(TDM1& dm, Transaction& tr, int id_nag, char rodzaj, long double kwota) {
  Value wynik;
  if (kwota >= 0.005L) {
    // The name list gives the order of the values in the braces.
    return dm.oneValue(tekstySql::kZapiszPlatnosc, "ID_NAG;RODZAJ;KWOTA",
                       {Value(id_nag), Value(detail::letter(rodzaj)), Value(kwota)}, wynik, &tr);
  }
  return dm.oneValue(tekstySql::kUsunPlatnosc, "RODZAJ;ID_NAG",
                     {Value(detail::letter(rodzaj)), Value(id_nag)}, wynik, &tr);
}

}  // namespace vardum::db
