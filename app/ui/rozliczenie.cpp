/*
 * Prints the operator's sales-by-payment settlement through the report module, with the station's
 * print scheduler as printer and the report preview shown over the given parent window.
 */
#include "app/ui/rozliczenie.h"

#include "reports/report_output.h"
#include "reports/settlement.h"
#include "reports/ui/podglad.h"

#include <QString>

namespace vardum::app {

void drukujRozliczenie(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                       const util::MarginesWydruku& margines, platform::Drukowanie& druk,
                       session::Dialogs& dialogi, QWidget* rodzic) {
  // A margin with no millimetre value prints nothing, and its own error text is shown to the
  // operator.
  if (!margines.mm) return dialogi.komunikat(margines.blad());
  reports::CelRaportu cel;
  cel.drukowanie = &druk;
  cel.podglad = [&](const reports::PodgladRaportu& p) { reports::pokazPodglad(p, dialogi, rodzic); };
  const reports::WynikRaportu w = reports::drukujSprzedazWgPlatnosci(dm, stacja, td, *margines.mm, cel);
  if (!w.ok) dialogi.komunikat(QString::fromStdString(w.komunikat));
}

}  // namespace vardum::app
