#pragma once

// The narrower views of the station object: what the main window keeps
// (StanStacji), what the sales windows take (sales::StationConfig) and what
// the shared database operations take (db::StationContext). They are filled
// here and nowhere else, from the one StationConfig and the category file.

#include <string>

#include "app/session_names.h"
#include "session/login.h"
#include "app/main_window.h"
#include "session/station_config.h"
#include "db/station_context.h"
#include "sales/station_config.h"

namespace vardum::app {

// The main window's values; `serwerSkrot` comes from the connection file.
StanStacji stanStacji(const StationConfig& c, const Categories& kategorie, const std::string& serwerSkrot);

// The sales windows' view.
sales::StationConfig konfiguracjaSprzedazy(const StationConfig& c, const Categories& kategorie);

// The shared database operations' view with `op` logged in (nobody: id -1).
db::StationContext kontekstStacji(const StationConfig& c, const R_oper& op);

}  // namespace vardum::app
