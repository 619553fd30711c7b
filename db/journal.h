#pragma once

// Journal of operator actions (`HISTORIA`).

#include "db/connection.h"
#include "db/station_context.h"

#include <string>

namespace vardum::db {

// Writes one journal line in a kind-0 transaction: `gdzie` cut to 30
// characters, `co_zrobiono` to 100, `operator_` to 30, the station
// identifier to 30, and the program version. True when committed; false
// (rolled back) on an error.
bool dopisz_pozycje_dziennika(TDM1& dm, const StationContext& stacja, const std::string& operator_,
                              const std::string& co_zrobiono, const std::string& gdzie);

// The first `n` characters (not bytes) of UTF-8 text.
std::string pierwszeZnaki(const std::string& tekst, std::size_t n);

}  // namespace vardum::db
