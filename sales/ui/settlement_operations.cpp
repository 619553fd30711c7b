#include "sales/ui/settlement_operations.h"

#include <algorithm>
#include <memory>

#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "sales/nip.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/settlement_windows.h"
#include "terminals/ustawienia.h"

namespace vardum::sales {

namespace {

// The fiscal printer reads the receipt from this station's database, takes
// the printer lock there and shows its messages through the station's
// dialogs; the operator who settles marks the receipt as fiscalised.
void przygotujDrukarke(KontekstSprzedazy& k) {
  fiscal::TSrodowiskoDrukarki s = fiscal::Srodowisko();
  if (!s.dokumenty) {
    session::Dialogs* d = &k.dialogi;
    s.komunikat = [d](const QString& tekst) { d->komunikat(tekst); };
    s.blokady = std::make_shared<fiscal::TBlokadyDrukarekDb>(k.dm);
    s.dokumenty = std::make_shared<fiscal::TZrodloDokumentowDb>(k.dm);
  }
  s.idOperatora = k.oper.id;
  fiscal::UstawSrodowisko(std::move(s));
}

}  // namespace

std::string nipDoParagonu(const std::string& etykieta) {
  const bool jest =
      std::any_of(etykieta.begin(), etykieta.end(), [](char c) { return c >= '1' && c <= '9'; });
  return jest ? etykieta : std::string();
}

bool OperacjeRozliczenia::wykonaj(const std::string& przycisk, Trachunek_szcz& okno) {
  if (przycisk == "gotowka") return rozlicz(true, okno);
  if (przycisk == "karta") return rozlicz(false, okno);
  if (przycisk == "nip") {
    nip(okno);
    return false;
  }
  return OperacjeRachunku::wykonaj(przycisk, okno);
}

bool OperacjeRozliczenia::rozlicz(bool gotowkowy, Trachunek_szcz& okno) {
  KontekstSprzedazy& k = okno.kontekst();
  przygotujDrukarke(k);
  DrukFiskalnyStacji drukStacji;
  TRozliczenie r(k.dm, k.stacja, czytajUstawieniaRozliczenia(k.stacja.firma), k.dialogi,
                 FDruk ? *FDruk : static_cast<DrukFiskalny&>(drukStacji));
  terminals::TUstawieniaStacji ustawieniaTerminala;
  OknoPlatnosciKartaQt oknoKarty(k.dm, ustawieniaTerminala, k.dialogi, &okno);
  OknoResztyQt oknoReszty(k.folderProgramu, &okno);
  r.ustawOknoKarty(FOknoKarty ? FOknoKarty : &oknoKarty);
  r.ustawOknoReszty(FOknoReszty ? FOknoReszty : &oknoReszty);

  const std::string nipParagonu = nipDoParagonu(okno.nipLabel->text().toStdString());
  const WynikPrzycisku w = gotowkowy ? r.gotowka(okno.rachunek(), k.autoryzacja, nipParagonu)
                                     : r.karta(okno.rachunek(), k.autoryzacja, nipParagonu);
  if (w.wyczyscNip) {
    okno.nipLabel->clear();
    zapiszOstatniNip("");
  }
  // The bill window refreshes and closes itself when no row is left.
  return w.wykonano;
}

void OperacjeRozliczenia::nip(Trachunek_szcz& okno) {
  Tnip_ed dialog(okno.nipLabel->text(), &okno);
  if (dialog.exec() == QDialog::Accepted) okno.nipLabel->setText(dialog.tekst());
}

}  // namespace vardum::sales
