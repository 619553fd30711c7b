/*
 * Writes one confirmation row and commits its write transaction straight after execute; text that
 * trims to empty, ids below 1 and an empty POTW all go in as SQL null, so 0 for OPERATOR stores
 * null.
 */
#include "terminals/potwierdzenie_db.h"

#include "terminals/sql_texts.h"

#include <QString>

namespace vardum::terminals {
namespace {

db::Value tekst_lub_null(const std::string& t) {
  const QString s = QString::fromStdString(t).trimmed();
  return s.isEmpty() ? db::Value() : db::Value(s);
}

db::Value odnosnik(int id) { return id < 1 ? db::Value() : db::Value(id); }

}  // namespace

void TZapisPotwierdzeniaDb::zapisz(const TWierszPotwierdzenia& w) {
  db::Statement st = FDm.newStatement(db::TxKind::Write, tekstySql::kZapiszPotwierdzenie);
  st.setParam("OPERATOR", odnosnik(w.OPERATOR));
  st.setParam("KOMP", tekst_lub_null(w.KOMP));
  st.setParam("RODZAJ", tekst_lub_null(w.RODZAJ));
  st.setParam("ID_POW", odnosnik(w.ID_POW));
  st.setParam("POTW", w.POTW.isEmpty() ? db::Value() : db::Value(db::Bytes{w.POTW.toStdString()}));
  st.setParam("KWOTA", w.KWOTA);
  st.setParam("STATUS", w.STATUS);
  st.execute();
  st.transaction().commit();
}

}  // namespace vardum::terminals
