/*
 * Connects the bill window and the main window to the deposit dialogs. kaucjaPozycji takes the
 * bill's current row, builds its counts with kaucjaWiersza, lets Tkaucje_ed change them, and
 * writes them with zapiszKaucje only when the dialog is accepted and a count changed. zwrotKaucji
 * loads the station's deposit definitions, readies the printer and runs the return window over a
 * TZwrotKaucji.
 */
#include "sales/ui/deposit_operations.h"

#include "sales/ui/deposit_windows.h"
#include "sales/ui/settlement_operations.h"
#include "sales/ui/bill_window.h"

namespace vardum::sales {

bool kaucjaPozycji(Trachunek_szcz& okno) {
  const WierszKoszyka* w = okno.rachunek().biezacyWiersz();
  // Only a row with a deposit definition (and its record) has counts to change.
  if (!w || !w->maDefinicjeKaucji() || !w->kaucjeId) return false;
  KontekstSprzedazy& k = okno.kontekst();
  try {
    const KaucjaWiersza l =
        kaucjaWiersza(w->ilosc, w->kaucjeMnoznik, w->kaucjeIloscWyd, w->kaucjeIloscZwrot, w->kaucjeRodzaj);
    Tkaucje_ed dialog(QString::fromStdString(w->nazwa), l, &okno);
    // Cancelling and accepting with the counts unchanged both return false without any write.
    if (dialog.exec() != QDialog::Accepted || !dialog.zmieniono()) return false;
    return zapiszKaucje(k.dm, k.dialogi, *w->kaucjeId, dialog.liczniki());
  } catch (const db::DbError& e) {
    // A lost connection goes on to the caller; any other database error becomes a message and a
    // false result.
    if (e.isConnectionLost()) throw;
    k.dialogi.komunikat(QString::fromUtf8(komunikaty_kaucji::kBladEdycji));
    return false;
  }
}

void zwrotKaucji(KontekstSprzedazy& k, QWidget* rodzic, const DrukZwrotu* druk) {
  std::vector<DefinicjaKaucji> definicje = definicjeKaucji(k.dm, k.stacja.magazynTowarow);
  if (definicje.empty()) {
    k.dialogi.komunikat(QString::fromUtf8(komunikaty_kaucji::kBrakDefinicji));
    return;
  }
  przygotujDrukarke(k);
  TZwrotKaucji zwrot(k.dm, k.stacja, czytajUstawieniaZwrotu(k.stacja.firma), k.dialogi,
                     druk ? *druk : drukZwrotuStacji());
  Tkaucje_zw okno(std::move(definicje), zwrot, k.autoryzacja, rodzic);
  okno.exec();
}

}  // namespace vardum::sales
