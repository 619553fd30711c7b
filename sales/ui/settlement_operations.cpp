/*
 * Carries out the bill window's settlement buttons by name. Cash, card and pass settle through a
 * TRozliczenie built for the call; other buttons go to the deposit, issue-document and guest
 * helpers, and the tax number button edits the bill's label. Before each settlement the fiscal
 * printer environment gets the operator and, if still unset, database-backed message, lock and
 * document sources. The label's tax number reaches the receipt only when it holds a nonzero digit.
 */
#include "sales/ui/settlement_operations.h"

#include <algorithm>
#include <memory>

#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "sales/nip.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/deposit_operations.h"
#include "sales/ui/issue_operations.h"
#include "sales/ui/pass_operations.h"
#include "sales/ui/settlement_windows.h"
#include "terminals/ustawienia.h"

namespace vardum::sales {

// The operator who settles marks the receipt as fiscalised.
void przygotujDrukarke(KontekstSprzedazy& k) {
  // Sources that are already set are kept, while the operator id is written on every call.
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

std::string nipDoParagonu(const std::string& etykieta) {
  // A text of only zeros and hyphens gives an empty string; a text with any digit 1 … 9 is
  // returned whole.
  const bool jest =
      std::any_of(etykieta.begin(), etykieta.end(), [](char c) { return c >= '1' && c <= '9'; });
  return jest ? etykieta : std::string();
}

bool OperacjeRozliczenia::wykonaj(const std::string& przycisk, Trachunek_szcz& okno) {
  using R = TRozliczenie;
  const auto& o = FOkna;
  if (przycisk == "gotowka")
    return rozlicz(okno, [&](R& r, const std::string& n) {
      return r.gotowka(okno.rachunek(), okno.kontekst().autoryzacja, n);
    });
  if (przycisk == "karta")
    return rozlicz(okno, [&](R& r, const std::string& n) {
      return r.karta(okno.rachunek(), okno.kontekst().autoryzacja, n);
    });
  if (przycisk == "karnet")
    return rozlicz(
        okno, [&](R& r, const std::string& n) { return karnetRachunku(r, okno, o.karnety, o.doplata, n); });
  if (przycisk == "kaucja_pozycji") return kaucjaPozycji(okno);
  if (przycisk == "wz") return wzRachunku(okno, o.wz, o.drukWz);
  if (przycisk == "dw") return dwRachunku(okno, o.dw, o.drukDw, o.przeniesienie);
  if (przycisk == "pokoj") return FGoscie.pokoj(okno);
  if (przycisk == "basen") return FGoscie.basen(okno);
  if (przycisk == "nip") {
    nip(okno);
    // The tax number button only edits the label, so it never reports a settled bill.
    return false;
  }
  return false;  // no other button hands its work here
}

bool OperacjeRozliczenia::rozlicz(
    Trachunek_szcz& okno,
    const std::function<WynikPrzycisku(TRozliczenie&, const std::string& nip)>& przycisk) {
  KontekstSprzedazy& k = okno.kontekst();
  przygotujDrukarke(k);
  DrukFiskalnyStacji drukStacji;
  // The printer, card window and change window set through the setters take precedence. When they
  // are null, objects local to this call are used.
  TRozliczenie r(k.dm, k.stacja, czytajUstawieniaRozliczenia(k.stacja.firma), k.dialogi,
                 FDruk ? *FDruk : static_cast<DrukFiskalny&>(drukStacji));
  terminals::TUstawieniaStacji ustawieniaTerminala;
  OknoPlatnosciKartaQt oknoKarty(k.dm, ustawieniaTerminala, k.dialogi, &okno);
  OknoResztyQt oknoReszty(k.folderProgramu, &okno);
  r.ustawOknoKarty(FOknoKarty ? FOknoKarty : &oknoKarty);
  r.ustawOknoReszty(FOknoReszty ? FOknoReszty : &oknoReszty);

  const std::string nipParagonu = nipDoParagonu(okno.nipLabel->text().toStdString());
  const WynikPrzycisku w = przycisk(r, nipParagonu);
  // Only the button's result decides whether the label and the saved last tax number are cleared.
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
