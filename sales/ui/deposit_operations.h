#pragma once

// Deposits from the windows: the bill's `kaucja_pozycji` (and a touch on
// the deposit column) opens `Tkaucje_ed` for the current row; the main
// window's deposit return opens `Tkaucje_zw`.

#include "sales/deposit_return.h"
#include "sales/ui/sales_context.h"

class QWidget;

namespace vardum::sales {

class Trachunek_szcz;

// True when the row's counts were written.
bool kaucjaPozycji(Trachunek_szcz& okno);
// The return window; `druk` null: the station's fiscal printer.
void zwrotKaucji(KontekstSprzedazy& k, QWidget* rodzic, const DrukZwrotu* druk = nullptr);

}  // namespace vardum::sales
