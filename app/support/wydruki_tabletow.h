#pragma once

// Kitchen and bar tickets ordered on tablets: the tick of the main window's
// `TimerDrukowanie`. Tablets leave print requests in `JXT_KOSZYK.WYDRUK`;
// one station per sale point (the one holding the "DRK" lock) prints them
// on the order printers and clears the marks of the rows each ticket
// printed.
//
// Each request (table, printer, mark) prints only its own rows, so two
// marks of one table never print the same row twice, and marks only the
// rows its ticket printed: rows that arrived meanwhile keep their marks. A
// ticket the printer refused keeps its marks for the next tick; so does a
// request whose printer is not installed on this station (another station
// of the sale point may have it).

#include "db/connection.h"
#include "db/station_context.h"
#include "db/ticket_marks.h"
#include "platform/print_spool.h"
#include "platform/printers.h"
#include "platform/sound.h"
#include "reports/ticket.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace vardum::support {

// The ticket fields for request `z` with order number `nr` (0: none) and
// the table's caption.
reports::ParametryBonu parametryZadania(const db::ZadanieWydruku& z, int nr, const QString& opisStolika);

class TWydrukiTabletow {
 public:
  struct Zrodla {
    std::function<std::string()> idSprzedazy;    // the sale point, read at each tick
    std::function<db::StationContext()> stacja;  // who prints (printout history)
    std::function<int()> dzwonki;                // "IloscDzwonkowKuchnia"
    std::string plikKategorii;                   // table captions
    std::function<std::vector<platform::Drukarka>()> drukarki = platform::drukarkiSystemu;
    // Played after each printed ticket (none: silent).
    platform::Dzwiek* dzwiek = nullptr;
  };
  TWydrukiTabletow(db::TDM1& dm, platform::Drukowanie& druk, Zrodla zrodla)
      : FDm(dm), FDruk(druk), FZrodla(std::move(zrodla)) {}

  // One tick. Every error is swallowed; false when the connection is closed
  // (the timer then stays off).
  bool tick();

 private:
  void drukujZadania();
  db::TDM1& FDm;
  platform::Drukowanie& FDruk;
  Zrodla FZrodla;
};

}  // namespace vardum::support
