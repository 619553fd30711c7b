#pragma once

// The bill window's settlement buttons: cash ("gotowka") and card ("karta")
// through TRozliczenie with the station's fiscal printer, the card payment
// window and the change window, and the buyer's tax number ("nip") through
// `Tnip_ed`. The other buttons keep the base class's answer.
//
// Usage (station start-up):
//   sales::OperacjeRozliczenia operacje(dialogi);
//   sales::OknaSprzedazy sprzedaz(dm, oper, dialogi, autoryzacja, druk, operacje, folder);

#include "sales/settlement.h"
#include "sales/ui/sales_context.h"

#include <string>

namespace vardum::sales {

class OperacjeRozliczenia : public OperacjeRachunku {
 public:
  explicit OperacjeRozliczenia(session::Dialogs& dialogi) : OperacjeRachunku(dialogi) {}

  bool wykonaj(const std::string& przycisk, Trachunek_szcz& okno) override;

  // Other windows and printer instead of the station's (null: the station's).
  void ustawOknoKarty(OknoPlatnosciKarta* okno) { FOknoKarty = okno; }
  void ustawOknoReszty(OknoReszty* okno) { FOknoReszty = okno; }
  void ustawDruk(DrukFiskalny* druk) { FDruk = druk; }

 private:
  bool rozlicz(bool gotowkowy, Trachunek_szcz& okno);
  void nip(Trachunek_szcz& okno);

  OknoPlatnosciKarta* FOknoKarty = nullptr;
  OknoReszty* FOknoReszty = nullptr;
  DrukFiskalny* FDruk = nullptr;
};

// The tax number the receipt gets from the bill's label: its text, or
// nothing when it holds no digit other than 0 (the label's placeholder
// "000-000-00-00" is not a buyer's number).
std::string nipDoParagonu(const std::string& etykieta);

}  // namespace vardum::sales
