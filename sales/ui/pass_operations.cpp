#include "sales/ui/pass_operations.h"

#include "sales/ui/bill_window.h"
#include "sales/ui/pass_windows.h"

namespace vardum::sales {

// Runs the pass payment for the bill window. The station's pass window and surcharge dialog
// replace null arguments, and the bill view is refreshed after discounts are applied.
WynikPrzycisku karnetRachunku(TRozliczenie& rozliczenie, Trachunek_szcz& okno, OknoKarnetow* karnety,
                              OknoDoplaty* doplata, const std::string& nip) {
  KontekstSprzedazy& k = okno.kontekst();
  OknoKarnetowQt oknoKarnetow(k.dm, &okno, k.karnety);
  OknoDoplatyQt oknoDoplaty(&okno);
  TPlatnoscKarnetem p(rozliczenie, k.dm, k.stacja, k.dialogi);
  p.poRabatach([&okno] { okno.odswiez(); });
  return p.karnet(okno.rachunek(), k.autoryzacja, karnety ? *karnety : oknoKarnetow,
                  doplata ? *doplata : oknoDoplaty, nip);
}

}  // namespace vardum::sales
