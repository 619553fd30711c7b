/*
 * Inserts the cash document of a receipt, reads the next number for a kind of document, and writes
 * a number onto a document. Each step is one statement on the caller's transaction.
 */
#include "db/cash_document.h"

#include "db/ops_common.h"
#include "db/query.h"
#include "db/sql_texts.h"
#include "db/statement.h"

namespace vardum::db {

int wstaw_kp_paragonu(Transaction& tr, const KpParagonu& kp) {
  Statement st(tr, tekstySql::kKasaParagonu);
  st.setParam("FIRMA", kp.firma);
  st.setParam("DATA", kp.data);
  st.setParam("ROK", kp.rok);
  st.setParam("KWOTA", kp.kwota);
  st.setParam("OPIS", optText(kp.opis, 100));
  st.setParam("KOMPUTER", optText(kp.komputer, 30));
  st.setParam("ID_TRANZAKCJI", kp.idParagonu);
  st.setParam("SERIA", kp.seria);
  st.setParam("ID_PODPISAL", optRef(kp.idPodpisal));
  return detail::wstawIZwrocId(st);
}

int nastepny_numer_kasy(Transaction& tr, const std::string& typ, const std::string& seria, int rok,
                        int firma) {
  Query q(tr, tekstySql::kNumerKasy);
  q.setParam("TYP", typ);
  q.setParam("SERIA", seria);
  q.setParam("ROK", rok);
  q.setParam("FIRMA", firma);
  q.open();
  // Only the first column of the first row is read; an empty result gives 0.
  return q.isEmpty() ? 0 : q.field(std::size_t{0}).toInt();
}

void nadaj_numer_kasy(Transaction& tr, int idKasy, int numer) {
  Statement st(tr, tekstySql::kNadajNumerKasy);
  st.setParam("NR", numer);
  st.setParam("ID", idKasy);
  st.execute();
}

}  // namespace vardum::db
