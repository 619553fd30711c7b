#include "db/ticket_marks.h"

#include "db/statement.h"

namespace vardum::db {

void oznacz_wydrukowane(Transaction& tr, const std::vector<int>& ids, int nr) {
  Statement st(tr,
               "update JXT_KOSZYK K\r\nset K.WYDRUK = 'N',\r\n    K.WYDRUK_NR = coalesce(K.WYDRUK_NR, "
               "iif(cast(:NR as D_INTEGER) > 0, cast(:NR as D_INTEGER), null))\r\nwhere K.ID = :ID");
  for (int id : ids) {
    st.setParam("NR", nr);
    st.setParam("ID", id);
    st.execute();
  }
}

}  // namespace vardum::db
