#pragma once

// Steps of a write transaction of the basket operations: an error of a step
// rolls the whole transaction back and the operation shows its one message;
// a lost connection is never swallowed.

#include "db/db_error.h"
#include "db/transaction.h"

#include <exception>

namespace vardum::sales::detail {

// Rolls back without letting a second error hide the first.
inline void wycofaj(db::Transaction& tr) {
  try {
    if (tr.active()) tr.rollback();
  } catch (const db::DbError& e) {
    if (e.isConnectionLost()) throw;
  }
}

// Inside a catch block: rethrows the current exception when it is a lost
// connection.
inline void rethrowIfLost(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::DbError*>(&e); d && d->isConnectionLost()) throw;
}

// Runs `krok`; on an error (other than a lost connection) rolls `tr` back
// and answers false.
template <class Krok>
bool wykonajLubWycofaj(db::Transaction& tr, Krok&& krok) {
  try {
    krok();
    return true;
  } catch (const std::exception& e) {
    rethrowIfLost(e);
    wycofaj(tr);
    return false;
  }
}

}  // namespace vardum::sales::detail
