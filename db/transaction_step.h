#pragma once

// Steps of a write transaction: an error of a step rolls the whole
// transaction back and the operation shows its one message; a lost
// connection is never swallowed.

#include "db/db_error.h"
#include "db/ops_common.h"
#include "db/transaction.h"

#include <exception>

namespace vardum::db::detail {

// Rolls back without letting a second error hide the first.
inline void wycofaj(Transaction& tr) {
  try {
    if (tr.active()) tr.rollback();
  } catch (const DbError& e) {
    if (e.isConnectionLost()) throw;
  }
}

// Runs `krok`; on an error (other than a lost connection) rolls `tr` back
// and answers false.
template <class Krok>
bool wykonajLubWycofaj(Transaction& tr, Krok&& krok) {
  try {
    krok();
    return true;
  } catch (const std::exception& e) {
    rethrowIfConnectionLost(e);
    wycofaj(tr);
    return false;
  }
}

}  // namespace vardum::db::detail
