/*
 * Runs the daily report through drukujRaport as printout kind kWydrukRaportDzienny. The callback
 * reads the dates of td.dt1 and td.dt2 for series td.pytanie of the station's firm and lays the
 * result out stamped with the current time.
 */
#include "db/print_history.h"
#include "reports/daily.h"

namespace vardum::reports {

WynikRaportu drukujRaportDzienny(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                                 const CelRaportu& cel) {
  return drukujRaport(
      dm, stacja, td, db::kWydrukRaportDzienny,
      [&] {
        const DaneRaportuDziennego d =
            czytajRaportDzienny(dm, stacja.firma, td.pytanie, td.dt1.date(), td.dt2.date());
        return ukladRaportuDziennego(d, td, QDateTime::currentDateTime());
      },
      cel);
}

}  // namespace vardum::reports
