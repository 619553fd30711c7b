/*
 * Reads one guest's name, room, building short name and photograph. The building is appended to
 * the room, and the photograph's bytes are copied into a QByteArray.
 */
#include "guests/identification.h"

#include "db/query.h"
#include "guests/sql_texts.h"

namespace vardum::guests {

DaneIdentyfikacji czytajIdentyfikacje(db::Transaction& tr, int idKuracjusza) {
  db::Query q(tr, tekstySql::kIdentyfikacja);
  q.setParam("ID", idKuracjusza);
  q.open();
  DaneIdentyfikacji d;
  if (q.isEmpty()) return d;
  d.nazwisko = q.field("NAZWISKO_IMIE").toQString();
  d.pokoj = q.field("POKOJ").toQString();
  const QString obiekt = q.field("OBIEKT").toQString();
  // Room "12" with building "A" gives "12 [A]"; with no building the label is just "12".
  if (!obiekt.isEmpty()) d.pokoj += QStringLiteral(" [") + obiekt + QStringLiteral("]");
  const db::Value& zdjecie = q.field("ZDJECIE");
  // A null photograph leaves zdjecie empty, and the dialog then keeps its placeholder.
  if (!zdjecie.isNull()) {
    const std::string bajty = zdjecie.toBytes().data;
    d.zdjecie = QByteArray(bajty.data(), static_cast<qsizetype>(bajty.size()));
  }
  return d;
}

}  // namespace vardum::guests
