#pragma once

// The bill window's settlement buttons: cash ("gotowka") and card ("karta")
// through TRozliczenie with the station's fiscal printer, the card payment
// window and the change window, the pass ("karnet") on the same settlement,
// the buyer's tax number ("nip") through `Tnip_ed`, the row's deposit
// ("kaucja_pozycji"), the issue note ("wz") and the issue document ("dw");
// the room charge ("pokoj") and the pool ("basen", also the product list's
// pool choice) through OperacjeGosci. The other buttons keep the base
// class's answer.
//
// Usage (station start-up):
//   sales::OperacjeRozliczenia operacje(dialogi);
//   sales::OknaSprzedazy sprzedaz(dm, oper, dialogi, autoryzacja, druk, operacje, folder);

#include "sales/deposit_return.h"
#include "sales/issue_documents.h"
#include "sales/passes.h"
#include "sales/settlement.h"
#include "sales/ui/guest_operations.h"
#include "sales/ui/sales_context.h"

#include <functional>
#include <string>

namespace vardum::sales {

class OperacjeRozliczenia : public OperacjeRachunku {
 public:
  explicit OperacjeRozliczenia(session::Dialogs& dialogi) : OperacjeRachunku(dialogi) {}

  bool wykonaj(const std::string& przycisk, Trachunek_szcz& okno) override;
  std::optional<int> wybierzBasen(KontekstSprzedazy& k, QWidget* rodzic) override {
    return FGoscie.wybierzBasen(k, rodzic);
  }

  // Other windows and printer instead of the station's (null: the station's).
  void ustawOknoKarty(OknoPlatnosciKarta* okno) { FOknoKarty = okno; }
  void ustawOknoReszty(OknoReszty* okno) { FOknoReszty = okno; }
  void ustawDruk(DrukFiskalny* druk) { FDruk = druk; }
  // Windows and printers of the pass, issue note and issue document
  // buttons instead of the station's (null: the station's).
  struct Okna {
    OknoKarnetow* karnety = nullptr;
    OknoDoplaty* doplata = nullptr;
    OknoWz* wz = nullptr;
    const DrukPotwierdzeniaWz* drukWz = nullptr;
    OknoDw* dw = nullptr;
    DrukDw* drukDw = nullptr;
    PrzeniesienieDoGoscia* przeniesienie = nullptr;
  };
  Okna& okna() { return FOkna; }

 private:
  bool rozlicz(Trachunek_szcz& okno,
               const std::function<WynikPrzycisku(TRozliczenie&, const std::string& nip)>& przycisk);
  void nip(Trachunek_szcz& okno);

  OknoPlatnosciKarta* FOknoKarty = nullptr;
  OknoReszty* FOknoReszty = nullptr;
  DrukFiskalny* FDruk = nullptr;
  OperacjeGosci FGoscie;
  Okna FOkna;
};

// The fiscal printer reads documents from this station's database, takes
// the printer lock there and shows its messages through the station's
// dialogs.
void przygotujDrukarke(KontekstSprzedazy& k);

// The tax number the receipt gets from the bill's label: its text, or
// nothing when it holds no digit other than 0 (the label's placeholder
// "000-000-00-00" is not a buyer's number).
std::string nipDoParagonu(const std::string& etykieta);

}  // namespace vardum::sales
