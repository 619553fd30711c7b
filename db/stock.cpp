/*
 * Takes the warehouse locks and then the savepoint that a stock change runs under. It also undoes
 * both, runs one stock-change procedure, and clears temporary stock in a transaction of its own.
 */
#include "db/stock.h"

#include "db/sql_texts.h"

#include "db/ops_common.h"

namespace vardum::db {

bool zablokuj_magazyny(TDM1& dm, const StationContext& stacja, Transaction& tr, std::vector<int> magazyny,
                       TUnikat& blokada) {
  // Whether Antywny() held before the call decides whether a failure here may release the lock
  // object.
  const bool trzymal = blokada.Antywny();
  auto zwolnij = [&] {
    // Locks the object held before this call stay; a lock of its own is not
    // left behind.
    if (!trzymal) blokada.Zwolnij();
  };
  try {
    if (!blokada.Dodaj(kBlokadaMagazynu, std::move(magazyny), stacja.idOperatora, -1)) {
      zwolnij();
      return false;
    }
  } catch (const std::exception& e) {
    zwolnij();
    // Any other exception that rethrowIfConnectionLost lets pass ends as false.
    detail::rethrowIfConnectionLost(e);
    return false;
  }
  // The savepoint is set after the lock, so a rollback to it undoes only work done under the lock.
  // If it cannot be set, the same release rule applies.
  if (!dm.savepoint(tr, kSavepointMagazynu)) {
    zwolnij();
    return false;
  }
  return true;
}

bool zablokuj_magazyn(TDM1& dm, const StationContext& stacja, Transaction& tr, int magazyn,
                      TUnikat& blokada) {
  return zablokuj_magazyny(dm, stacja, tr, std::vector<int>{magazyn}, blokada);
}

void odblokuj_magazyny(TDM1& dm, Transaction& tr, TUnikat& blokada) {
  try {
    dm.rollbackToSavepoint(tr, kSavepointMagazynu);
  } catch (...) {
    // The lock is released on both paths, and only after the rollback, so no other station can
    // take it while changes are still being undone.
    blokada.Zwolnij();
    throw;
  }
  blokada.Zwolnij();
}

bool zmien_stan_magazynu(Transaction& tr, char typ_dok, int id_dok_poz, int id_identf) {
  try {
    Statement st(tr, tekstySql::kZmianaStanu);
    st.setParam("TYP_DOK", detail::letter(typ_dok));
    st.setParam("ID_DOK_POZ", id_dok_poz);
    st.setParam("ID_IDENTF", id_identf);
    st.execute();
    return true;
  } catch (const std::exception& e) {
    detail::rethrowIfConnectionLost(e);
    return false;
  }
}

void czysc_magazyn_tmp(TDM1& dm) {
  try {
    Transaction tr = dm.newTransaction(TxKind::Write);
    tr.executeImmediate(tekstySql::kCzyscStanTymczasowy);
    tr.commit();
  } catch (const std::exception& e) {
    detail::rethrowIfConnectionLost(e);
  }
}

}  // namespace vardum::db
