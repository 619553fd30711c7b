// The driver classes by RodzajDrukarki. A new driver is added here.
#include "fiscal/elzab_esc_driver.h"
#include "fiscal/elzab_stx_driver.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/novitus_driver.h"
#include "fiscal/posnet_driver.h"
#include "fiscal/posnet_thermal_driver.h"

namespace vardum::fiscal {

// Builds the driver for a RodzajDrukarki number: 3 and 5 give the Posnet P driver, with online set
// only for 5; 1 gives Elzab ESC, 4 Elzab STX and 6 Novitus. Any other number, 0 and 2 included,
// gives the Posnet thermal driver, so a driver is always returned.
std::unique_ptr<TDrukarkaFiskalna> UtworzSterownik(int rodzajDrukarki) {
  switch (rodzajDrukarki) {
    case 3:
    case 5: {
      auto d = std::make_unique<TDrukarkaFiskalnaPosnetP>();
      d->online = rodzajDrukarki == 5;
      return d;
    }
    case 1:
      return std::make_unique<TDrukarkaFiskalnaElzabESC>();
    case 4:
      return std::make_unique<TDrukarkaFiskalnaElzabSTX>();
    case 6:
      return std::make_unique<TDrukarkaFiskalnaNovitus>();
    default:
      return std::make_unique<TDrukarkaFiskalnaPosnetT>();
  }
}

}  // namespace vardum::fiscal
