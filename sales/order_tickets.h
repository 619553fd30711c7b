#pragma once

// The bill's order tickets on the station's printers: the kitchen and bar
// ticket printout of the reports, sent as print jobs through `Drukowanie`
// (the print scheduler at the station, a refusing stand-in in tests).

#include "db/connection.h"
#include "db/station_context.h"
#include "platform/print_spool.h"
#include "platform/printers.h"
#include "platform/sound.h"
#include "sales/bill.h"

#include <functional>
#include <string>
#include <vector>

namespace vardum::sales {

// The ticket fields of the report for a bill's ticket on `drukarka`.
reports::ParametryBonu parametryBonu(const BonZamowienia& bon);
// The order of the report for a bill's ticket.
reports::ZamowienieStolika zamowienieStolika(const BonZamowienia& bon,
                                             const std::vector<std::string>& drukarki);

class DrukBonowStacji : public DrukBonow {
 public:
  struct Zrodla {
    // Who prints (the printout history); read at each print.
    std::function<db::StationContext()> stacja;
    // "IloscDzwonkowKuchnia", read at each print.
    std::function<int()> dzwonki;
    std::function<std::vector<platform::Drukarka>()> drukarki = platform::drukarkiSystemu;
    // Played after each printed ticket (none: silent).
    platform::Dzwiek* dzwiek = nullptr;
  };
  DrukBonowStacji(db::TDM1& dm, platform::Drukowanie& druk, Zrodla zrodla)
      : FDm(dm), FDruk(druk), FZrodla(std::move(zrodla)) {}

  // Each queue by its name, and by its description when it has one.
  std::vector<std::string> zainstalowane() override;
  reports::WynikZamowienia zamowienie(const BonZamowienia& bon,
                                      const std::vector<std::string>& drukarki) override;
  reports::WynikBonu drukuj(const BonZamowienia& bon) override;

 private:
  db::TDM1& FDm;
  platform::Drukowanie& FDruk;
  Zrodla FZrodla;
};

}  // namespace vardum::sales
