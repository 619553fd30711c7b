#pragma once

// Marks of printed order-ticket rows, written on the caller's open
// transaction (committed only when the printer accepted the ticket).

#include "db/transaction.h"

#include <vector>

namespace vardum::db {

// The rows `ids` were printed: the print request `WYDRUK` goes back to "N"
// and rows never sent before get `WYDRUK_NR` = `nr` (when above 0); rows
// already sent keep their first number.
void oznacz_wydrukowane(Transaction& tr, const std::vector<int>& ids, int nr);

}  // namespace vardum::db
