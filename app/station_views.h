#pragma once

// The narrower views of the station object: what the main window keeps
// (StanStacji), what the sales windows take (sales::SalesView) and what
// the shared database operations take (db::StationContext). They are filled
// here and nowhere else, from the one StationSettings and the category file.

#include <string>

#include "app/main_window.h"
#include "app/session_names.h"
#include "db/station_context.h"
#include "sales/sales_view.h"
#include "session/login.h"
#include "session/station_settings.h"

namespace vardum::app {

// The main window's values; `serwerSkrot` comes from the connection file.
StanStacji stanStacji(const StationSettings& c, const Categories& kategorie, const std::string& serwerSkrot);

// The sales windows' view.
sales::SalesView konfiguracjaSprzedazy(const StationSettings& c, const Categories& kategorie);

// The shared database operations' view with `op` logged in (nobody: id -1).
db::StationContext kontekstStacji(const StationSettings& c, const R_oper& op);

}  // namespace vardum::app
