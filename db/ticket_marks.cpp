/*
 * Marks order-ticket rows of JXT_KOSZYK as printed and reads the print requests that tablets leave
 * there. zadania_wydruku returns the requests with row ids parsed by lista_id, and
 * oznacz_wydruk_tabletu marks them through a condition built by filtr_id, all on the caller's
 * transaction.
 */
#include "db/ticket_marks.h"

#include "db/query.h"
#include "db/sql_texts.h"
#include "db/statement.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vardum::db {

void oznacz_wydrukowane(Transaction& tr, const std::vector<int>& ids, int nr) {
  // One statement serves every id. A row keeps an earlier WYDRUK_NR, else gets `nr` when it is
  // above 0: with nr 7 a new row gets 7, a row holding 3 keeps 3, and nr 0 leaves a new row null.
  Statement st(tr,
               "update JXT_KOSZYK K\r\nset K.WYDRUK = 'N',\r\n    K.WYDRUK_NR = coalesce(K.WYDRUK_NR, "
               "iif(cast(:NR as D_INTEGER) > 0, cast(:NR as D_INTEGER), null))\r\nwhere K.ID = :ID");
  for (int id : ids) {
    st.setParam("NR", nr);
    st.setParam("ID", id);
    st.execute();
  }
}

// " 3, ,5" gives {3, 5}, and an empty text gives no ids.
std::vector<int> lista_id(const std::string& tekst) {
  std::vector<int> ids;
  for (const QString& czesc : QString::fromStdString(tekst).split(',')) {
    const QString t = czesc.trimmed();
    if (t.isEmpty()) continue;
    bool ok = false;
    const int id = t.toInt(&ok);
    if (!ok) throw std::invalid_argument("not a row id: " + t.toStdString());
    ids.push_back(id);
  }
  return ids;
}

std::string filtr_id(const std::vector<int>& ids) {
  constexpr std::size_t kGrupa = 250;
  // No ids gives a condition that no row meets, so an update built on it changes nothing.
  if (ids.empty()) return "(1=0)";
  std::string s = "(";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // A new group opens every 250 ids: 251 ids give 250 in the first list and the last id alone in
    // a second list joined by or.
    if (i % kGrupa == 0)
      s += i == 0 ? "K.ID in (" : ") or K.ID in (";
    else
      s += ",";
    s += std::to_string(ids[i]);
  }
  return s + "))";
}

std::vector<ZadanieWydruku> zadania_wydruku(Transaction& tr, const std::string& idSprzedazy) {
  std::vector<ZadanieWydruku> wynik;
  for (const std::string& sql :
       {std::string(tekstySql::kTabletZaznaczone), tekstySql::kTabletWszystkie, tekstySql::kTabletNowe}) {
    Query q(tr, sql);
    q.setParam("ID_SPRZEDAZY", idSprzedazy);
    q.open();
    // When the query has no WYDRUK column, the mark is taken as "Z".
    const int znak = q.fieldIndex("WYDRUK");
    for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
      ZadanieWydruku z;
      z.idSprzedazy = q.field("ID_SPRZEDAZY").toString();
      z.stolik = q.field("STOLIK").toInt();
      z.bonownik = q.field("BONOWNIK").toString();
      z.znak = znak >= 0 ? q.field(static_cast<std::size_t>(znak)).toString() : std::string("Z");
      z.ids = lista_id(q.field("ZAZNACZONE").toString());
      z.saNowe = q.field("SA_NOWE").toString() == "T";
      wynik.push_back(std::move(z));
    }
    if (!wynik.empty()) break;
  }
  return wynik;
}

void oznacz_wydruk_tabletu(Transaction& tr, const ZadanieWydruku& z, const std::vector<int>& ids, int nr) {
  Statement st(tr, std::string(tekstySql::kTabletOznacz) + " and " + filtr_id(ids));
  st.setParam("NR", nr);
  st.setParam("ID_SPRZEDAZY", z.idSprzedazy);
  st.setParam("STOLIK", z.stolik);
  st.setParam("BONOWNIK", z.bonownik);
  st.execute();
}

}  // namespace vardum::db
