/*
 * Runs two statements on the caller's transaction, first the payment record and then the amount
 * update; if the second fails, the first stays for the caller to roll back.
 */
#include "db/pass_payment.h"

#include "db/sql_texts.h"
#include "db/statement.h"

namespace vardum::db {

void obciaz_karnet(Transaction& tr, int idKarnetu, int idNag, long double kwota) {
  Statement st(tr, tekstySql::kPlatnoscKarnetem);
  st.setParam("ID_KARNETU", idKarnetu);
  st.setParam("ID_POWIAZANE", idNag);
  st.execute();
  Statement u(tr, tekstySql::kKwotaKarnetu);
  u.setParam("KWOTA", kwota);
  u.setParam("ID", idKarnetu);
  u.execute();
}

}  // namespace vardum::db
