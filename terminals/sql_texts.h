#pragma once

// The SQL texts the card payment side runs, named, and their list for the
// statement check.

#include "db/named_sql.h"

namespace vardum::terminals::tekstySql {

// Card payment window: amount paid
inline constexpr const char* kZaplaconoKarta =
    "select coalesce(sum(KWOTA), 0) from KARTA_POTW_ZAPL where RODZAJ = :RODZAJ and ID_POW = "
    ":ID_POW and STATUS = 'T'";

// Card payment confirmation record
inline constexpr const char* kZapiszPotwierdzenie =
    "insert into KARTA_POTW_ZAPL (OPERATOR, KOMP, RODZAJ, ID_POW, POTW, KWOTA, STATUS) "
    "values (:OPERATOR, :KOMP, :RODZAJ, :ID_POW, :POTW, :KWOTA, :STATUS)";

inline db::ListaSql lista() {
  return {
      {"Card payment window: amount paid", kZaplaconoKarta},
      {"Card payment confirmation record", kZapiszPotwierdzenie},
  };
}

}  // namespace vardum::terminals::tekstySql
