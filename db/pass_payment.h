#pragma once

// A receipt paid (in part) with an amount pass, on the caller's open
// transaction. Errors are thrown; the caller rolls back.

#include "db/transaction.h"

namespace vardum::db {

// Records that pass `idKarnetu` paid receipt `idNag` (one record per
// receipt) and takes `kwota` off the pass's amount left.
void obciaz_karnet(Transaction& tr, int idKarnetu, int idNag, long double kwota);

}  // namespace vardum::db
