#pragma once

// The bill window's guest buttons: the room charge ("pokoj"), the pool
// transfer ("basen"), the product list's pool choice, and the guest choice
// of the issue document dialog (`Tdok_wyd::wybierzGoscia`), with the guest
// and pool windows on the screen. OperacjeRozliczenia dispatches to it.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "sales/issue_documents.h"
#include "sales/ui/sales_context.h"

namespace vardum::sales {

class Trachunek_szcz;

class OperacjeGosci {
 public:
  // True when the bill's rows may have changed.
  bool pokoj(Trachunek_szcz& okno);
  bool basen(Trachunek_szcz& okno);
  std::optional<int> wybierzBasen(KontekstSprzedazy& k, QWidget* rodzic);
};

// The transfer of an issue document's printed rows to the guest chosen in
// its dialog, with the guest windows on the screen.
class PrzeniesienieDokumentuGosci : public PrzeniesienieDoGoscia {
 public:
  PrzeniesienieDokumentuGosci(KontekstSprzedazy& k, QWidget* rodzic) : FK(k), FRodzic(rodzic) {}
  bool przenies(TRachunek& rachunek, Autoryzacja& autoryzacja, int id_kuracjusza,
                const std::vector<int>& wiersze) override;

 private:
  KontekstSprzedazy& FK;
  QWidget* FRodzic;
};

// The issue document dialog's guest choice for `Tdok_wyd::wybierzGoscia`:
// the guest's id and note, or nothing.
std::function<std::optional<std::pair<int, QString>>()> wyborGosciaDokumentu(KontekstSprzedazy& k,
                                                                             QWidget* rodzic);

}  // namespace vardum::sales
