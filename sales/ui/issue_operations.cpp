/*
 * Runs the bill window's issue note and issue document buttons, supplying the station's dialogs,
 * printers and guest transfer wherever the caller passes null. Both functions prepare the printer
 * first and run the operation on the bill. They close the bill window when the result asks for it
 * and the window is still shown, then return whether anything was done.
 */
#include "sales/ui/issue_operations.h"

#include "fiscal/station_printing.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/guest_operations.h"
#include "sales/ui/issue_windows.h"
#include "sales/ui/settlement_operations.h"
#include "util/text.h"

namespace vardum::sales {

bool wzRachunku(Trachunek_szcz& okno, OknoWz* oknoWz, const DrukPotwierdzeniaWz* druk) {
  KontekstSprzedazy& k = okno.kontekst();
  przygotujDrukarke(k);
  OknoWzQt oknoStacji(k.stacja.firma, &okno);
  const DrukPotwierdzeniaWz drukStacji = [](int firma, int id, const QString& op) {
    return fiscal::DrukujPotwierdzenieWZ(firma, id, op);
  };
  const WynikWz w = wystawWz(k.dm, k.stacja, okno.rachunek(), k.autoryzacja, oknoWz ? *oknoWz : oknoStacji,
                             k.dialogi, druk ? *druk : drukStacji);
  // The note took the rows: the bill window closes.
  if (w.zamknijRachunek && okno.isVisible()) okno.accept();
  return w.wykonano;
}

bool dwRachunku(Trachunek_szcz& okno, OknoDw* oknoDw, DrukDw* druk, PrzeniesienieDoGoscia* przeniesienie) {
  KontekstSprzedazy& k = okno.kontekst();
  przygotujDrukarke(k);
  OknoDwQt oknoStacji(k.stacja.firma, &okno);
  // The station adapters are locals, so the pointers placed in `u` refer to objects that live only
  // until this function returns.
  oknoStacji.wybierzGoscia = wyborGosciaDokumentu(k, &okno);
  DrukDwStacji drukStacji(k, &okno);
  PrzeniesienieDokumentuGosci doGoscia(k, &okno);
  UslugiDw u;
  u.okno = oknoDw ? oknoDw : &oknoStacji;
  u.druk = druk ? druk : &drukStacji;
  u.przeniesienie = przeniesienie ? przeniesienie : &doGoscia;
  u.folderDanych = k.folderDanych;
  u.polaczenie = &k.dm.connection();
  const WynikDw w = dokumentWydania(k.dm, k.stacja, okno.rachunek(), k.oper, k.autoryzacja, k.dialogi, u);
  if (w.zamknijRachunek && okno.isVisible()) okno.accept();
  return w.wykonano;
}

}  // namespace vardum::sales
