#pragma once

// Stock changes. A change of stock runs under the document lock "MAG_SPIS"
// of every warehouse involved, taken by a lock object of the caller, with the
// savepoint "MAG_MOD" on the caller's transaction so that a failed change
// can be undone alone:
//
//   db::TUnikat blokada(dm);
//   if (!db::zablokuj_magazyny(dm, stacja, tr, magazyny, blokada)) { ... "Błąd blokowania magazynu!" }
//   if (!db::zmien_stan_magazynu(tr, 'S', idWiersza, -1)) {
//     db::odblokuj_magazyny(dm, tr, blokada);
//     ...
//   }
//   tr.commit();
//   blokada.Zwolnij();
//   db::czysc_magazyn_tmp(dm);

#include "db/connection.h"
#include "db/locks.h"
#include "db/station_context.h"

#include <vector>

namespace vardum::db {

inline constexpr const char* kBlokadaMagazynu = "MAG_SPIS";
inline constexpr const char* kSavepointMagazynu = "MAG_MOD";

// Takes "MAG_SPIS" for each warehouse (ascending) for the logged-in operator,
// waiting without limit for other stations, then sets the savepoint
// "MAG_MOD" on `tr`. False, with no lock of this call left in `blokada`,
// when the program is closing, the savepoint cannot be set or the lock fails
// for another reason than a held lock; a lost connection is thrown.
bool zablokuj_magazyny(TDM1& dm, const StationContext& stacja, Transaction& tr, std::vector<int> magazyny,
                       TUnikat& blokada);
bool zablokuj_magazyn(TDM1& dm, const StationContext& stacja, Transaction& tr, int magazyn, TUnikat& blokada);

// Rolls `tr` back to "MAG_MOD", then releases `blokada`. The lock is
// released also when the rollback fails (its error is then thrown).
void odblokuj_magazyny(TDM1& dm, Transaction& tr, TUnikat& blokada);

// execute procedure MAGAZYN_MODYFIKACJA(typ_dok, id_dok_poz, id_identf) on
// `tr`. False on an error instead of raising (a lost connection is thrown).
bool zmien_stan_magazynu(Transaction& tr, char typ_dok, int id_dok_poz, int id_identf);

// execute procedure MAGAZYN_TMP_CZYSC in a kind-0 transaction of its own,
// committed. Errors are ignored (a lost connection is thrown). Called after
// every operation that changed stock.
void czysc_magazyn_tmp(TDM1& dm);

}  // namespace vardum::db
