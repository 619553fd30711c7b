#include "app/ui/rozliczenie.h"

#include "reports/report_output.h"
#include "reports/settlement.h"
#include "reports/ui/podglad.h"

#include <QString>

namespace vardum::app {

void drukujRozliczenie(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                       platform::Drukowanie& druk, session::Dialogs& dialogi, QWidget* rodzic) {
  auto pokazBlad = [&dialogi](const reports::WynikRaportu& w) {
    if (!w.ok) dialogi.komunikat(QString::fromStdString(w.komunikat));
  };
  reports::CelRaportu cel;
  cel.drukowanie = &druk;
  cel.podglad = [&](const reports::ModelWydruku& m) {
    reports::TPodglad podglad(m, rodzic);
    podglad.drukuj = [&] {
      util::TWydruk naDrukarke = td;
      naDrukarke.podglad = false;
      reports::CelRaportu drukarka;
      drukarka.drukowanie = &druk;
      pokazBlad(reports::wydajRaport(dm, naDrukarke, m, drukarka));
    };
    podglad.exec();
  };
  pokazBlad(reports::drukujSprzedazWgPlatnosci(dm, stacja, td, cel));
}

}  // namespace vardum::app
