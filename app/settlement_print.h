#pragma once

// The operator's settlement printout started from the main window: the print
// job record filled from the station's settings and the operator.

#include "session/login.h"
#include "session/station_settings.h"
#include "util/wydruk.h"

#include <QDate>

#include <string>

namespace vardum::app {

// Printer, copies and preview from `DrukarkaRozliczenie*`, the operator's id
// and surname, the series (the forced one, else the operator's prefix), the
// sale point as the title, and `dzien` as the one day of the period. The
// connection handle is the caller's.
util::TWydruk wydrukRozliczenia(const session::StationSettings& s, const session::R_oper& op, QDate dzien,
                                const std::string& podpis);

}  // namespace vardum::app
