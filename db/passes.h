#pragma once

// Amount passes (`KARNET_KWOTOWY`) as a settlement writes them: the pass
// discounts of the rows being paid with a pass, and the charge of the pass.

#include "db/statement_value.h"
#include "db/transaction.h"

#include <string>
#include <vector>

namespace vardum::db {

// Charges pass `id_karnetu` with `kwota` for receipt `id_nag` on `tr`: the
// amount left is lowered in the same update that checks that the pass is
// active, valid today and still covers the amount, so that two stations can
// never overdraw one pass; then the payment is recorded in
// `KARNET_PLATNOSCI` ("P", receipt id). False when no pass row was updated
// (nothing written); database errors are thrown.
bool karnet_obciaz(Transaction& tr, int id_karnetu, int id_nag, long double kwota);

// A basket row's discount before the pass discount replaced it.
struct RabatWiersza {
  int id = 0;
  Value rabat;
};

// Gives the rows of table `stolik` of sale point `bar` matching `filtr` (a
// row condition built by the program; empty: every row) the pass discount of
// their product (`RABAT_KARNET` of `MAGAZYN` for goods, of `USLUGI` for
// services), when the product has exactly one record; the discount given by
// hand is replaced and the product's maximum discount does not apply.
// Returns the discounts replaced, for przywroc_rabaty. Errors are thrown.
std::vector<RabatWiersza> rabaty_karnetu(Transaction& tr, const std::string& bar, int stolik,
                                         const std::string& filtr);
// Puts the replaced discounts back (rows gone since are skipped).
void przywroc_rabaty(Transaction& tr, const std::vector<RabatWiersza>& rabaty);

}  // namespace vardum::db
