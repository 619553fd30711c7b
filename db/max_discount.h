#pragma once

// Maximum discount of an item, in percent.

#include "db/connection.h"

#include <stdexcept>

namespace vardum::db {

// 99.99: no limit.
inline constexpr long double kBezLimituRabatu = 99.99L;

// Raised for a payment kind or item kind that the rule does not know.
class NieznanyTypOplaty : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `id_mag` is the item's id (for `typ` "W" the id of a `WZ_POZ` line).
// `typ_oplaty` "F", "G", "L", "N", "O", "R", "V": no limit. "M": the goods
// item's limit. "Q": goods (`typ` "M") or service (`typ` "U"), other `typ`
// raises "Unrecognized type of payment: Q " + typ. "U": the service's limit,
// or for `typ` "W" the goods or service of the issue-note line. Any other
// `typ_oplaty` raises "Unrecognized type of payment: " + typ_oplaty.
// No such item: 0; free pricing (`MODYFIKACJA_CENY` = "T"): no limit;
// otherwise `MAX_RABAT` when above 0, else 0. Database errors reach the
// caller.
long double zwroc_max_rabat(TDM1& dm, int id_mag, char typ, char typ_oplaty);

}  // namespace vardum::db
