#pragma once

// The SQL texts of the log-in, named (the log-in queries are built per entry
// form by BazaOperatorow).

namespace vardum::session::tekstySql {

// Operator log-in: log-in record
inline constexpr const char* kZapisLogowania =
    "insert into OPERATORZY_LOGOWANIA (ID_OPERATORA, RODZAJ, KOMPUTER, PROGRAM, CEL, DATA_WPISU)\n"
    "values (:ID_OPERATORA, :RODZAJ, :KOMPUTER, :PROGRAM, :CEL, current_timestamp)";

}  // namespace vardum::session::tekstySql
