#pragma once

// The operator's settlement printout of the main window: printed at once, or
// shown in the preview first, whose "Drukuj" sends it to the printer. A
// printer that refused the job is named to the operator.

#include "db/connection.h"
#include "db/station_context.h"
#include "platform/print_spool.h"
#include "session/dialogs.h"
#include "util/wydruk.h"

class QWidget;

namespace vardum::app {

// `margines` is the page's left margin; one that is not a number is told to
// the operator and nothing is printed.
void drukujRozliczenie(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                       const util::MarginesWydruku& margines, platform::Drukowanie& druk,
                       session::Dialogs& dialogi, QWidget* rodzic);

}  // namespace vardum::app
