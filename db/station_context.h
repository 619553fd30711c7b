#pragma once

// Station values the shared database operations need: kept by the main
// window (firm, warehouses, station settings, the logged-in operator) and
// handed in by reference, so that a change of operator is seen at once.

#include <string>

namespace vardum::db {

// Program version as written into the journal and the printout history.
inline constexpr const char* kWersjaProgramu = "3.0.140";

struct StationContext {
  int firma = 0;            // the station's firm (`Firma`)
  int magazynTowarow = 0;   // the station's goods warehouse
  int idOperatora = -1;     // the logged-in operator's id (`R_oper.id`), below 1 when nobody
  std::string wymusPrefix;  // `EdycjaFaktury`/`WymusPrefix`, as stored
  std::string wersja = kWersjaProgramu;
};

}  // namespace vardum::db
