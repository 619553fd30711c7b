#pragma once

// The SQL texts of the sales library for the statement check. Texts
// completed at run time appear in a representative filled-in form.

#include "db/named_sql.h"

namespace vardum::sales {

db::ListaSql tekstySqlRachunku();          // the bill model (bill.cpp)
db::ListaSql tekstySqlOperacjiRachunku();  // bill item operations (bill_ops.cpp)

// Every listed statement of the library.
db::ListaSql tekstySql();

}  // namespace vardum::sales
