#pragma once

// The SQL texts the shell runs, named, and their list for the statement
// check (the log-in queries are built per entry form and listed in each).

#include "db/named_sql.h"
#include "session/sql_texts.h"

namespace vardum::app::tekstySql {

using session::tekstySql::kZapisLogowania;

// Main window: open receipt picture
inline constexpr const char* kParagonOtwarty =
    "select ID from JXT_KOSZYK where STOLIK = :STOLIK and ID_SPRZEDAZY = :ID_SPRZEDAZY";

// Main window: open-tables check
inline constexpr const char* kOtwarteStoliki =
    "select 'T' as CZY_SA\r\nfrom JXT_KOSZYK S\r\nwhere S.ID_SPRZEDAZY = :ID_SPRZEDAZY and\r\n"
    "      S.STOLIK > 0 and\r\n      S.OPERATOR = :OPERATOR";

// Main window: deposit returns button, deposit definitions check
inline constexpr const char* kKaucjeZdefiniowane =
    "select 'T'\r\nfrom DEF_KAUCJE D\r\nwhere D.WYLACZONY = 'N' and\r\n      D.ID_MAG_SPIS = :ID_MAG_SPIS "
    "rows 1";

db::ListaSql lista();

}  // namespace vardum::app::tekstySql
