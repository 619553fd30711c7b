/*
 * Gives the settings window its choice lists, the station description and the open-table check,
 * all as queries on the shared database. listy runs its four queries in one read-only transaction.
 * The helper wybory turns each result into Wybor entries.
 */
#include "settings/baza.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/shared_ops.h"

namespace vardum::settings {
namespace {

constexpr const char* kUslugi = "select NAZWA, ID from  MAGAZYNY_SPIS where TYP= 'U' order by NAZWA";
constexpr const char* kTowary =
    "select NAZWA, FIRMA, ID from  MAGAZYNY_SPIS where TYP= 'Z' or TYP= 'M' order by NAZWA";
constexpr const char* kRejestry =
    "select (REJESTR || coalesce(' -  ' || NAZWA, '')) as NAZWA, ID, REJESTR\r\n"
    "from FK_REJETRY\r\n"
    "where REJESTR <> 'ZL' and REJESTR <> 'DF' and REJESTR <> 'PR'\r\n"
    "and REJESTR <>  'PF'\r\n"
    "order by NAZWA";
constexpr const char* kFirmy = "select ID, NAZWA_KROTKA from FIRMA order by ID";
constexpr const char* kStolikOtwarty = "select 'T' from JXT_KOSZYK S where S.STOLIK = :ID";

// Walks rows 1 to recordCount. The name column differs per query. FIRMA is read only when zFirma
// is set; otherwise it is 0.
std::vector<Wybor> wybory(db::Transaction& tr, const char* sql, const char* nazwa, bool zFirma) {
  auto q = db::Query(tr, sql);
  q.open();
  std::vector<Wybor> w;
  for (int n = 1; n <= q.recordCount(); ++n) {
    q.moveTo(n);
    w.push_back({q.field(nazwa).toString(), q.field("ID").toInt(), zFirma ? q.field("FIRMA").toInt() : 0});
  }
  return w;
}

}  // namespace

Listy BazaUstawien::listy() {
  auto tr = FDm.newTransaction(db::TxKind::ReadOnly);
  Listy l;
  l.uslugi = wybory(tr, kUslugi, "NAZWA", false);
  l.towary = wybory(tr, kTowary, "NAZWA", true);
  l.firmy = wybory(tr, kFirmy, "NAZWA_KROTKA", false);
  // Only the register code is kept. The combined NAZWA column is not read, and ZL, DF, PR and PF
  // are left out.
  auto q = db::Query(tr, kRejestry);
  q.open();
  for (int n = 1; n <= q.recordCount(); ++n) {
    q.moveTo(n);
    l.rejestry.push_back(q.field("REJESTR").toString());
  }
  return l;
}

// Description reads and writes are keyed by the connection's station id.
std::string BazaUstawien::opisKomputera() { return db::zwroc_opis_komputera(FDm, FDm.stationId()); }

void BazaUstawien::nadajOpisKomputera(const std::string& opis) {
  db::nadaj_opis_komputera(FDm, FDm.stationId(), opis);
}

// True when any basket row has this table, whatever sale point it belongs to.
bool BazaUstawien::stolikOtwarty(int stolik) {
  auto q = FDm.newQuery(db::TxKind::ReadOnly, kStolikOtwarty);
  q.setParam("ID", stolik);
  q.open();
  return !q.isEmpty();
}

}  // namespace vardum::settings
