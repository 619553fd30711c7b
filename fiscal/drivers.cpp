// The driver classes by RodzajDrukarki. A new driver is added here.
#include "fiscal/fiscal_printer.h"
#include "fiscal/posnet_driver.h"
#include "fiscal/posnet_thermal_driver.h"

namespace vardum::fiscal {

std::unique_ptr<TDrukarkaFiskalna> UtworzSterownik(int rodzajDrukarki) {
  switch (rodzajDrukarki) {
    case 3:
    case 5: {
      auto d = std::make_unique<TDrukarkaFiskalnaPosnetP>();
      d->online = rodzajDrukarki == 5;
      return d;
    }
    case 1:  // Elzab ESC
    case 4:  // Elzab STX
    case 6:  // Novitus
      // Their protocols differ: never send Thermal frames to these printers.
      PokazKomunikat(teksty::kFunkcjaNiedostepna);
      return nullptr;
    default:
      return std::make_unique<TDrukarkaFiskalnaPosnetT>();
  }
}

}  // namespace vardum::fiscal
