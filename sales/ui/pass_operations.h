#pragma once

// The bill's pass button (`karnet`): the pass window, the surcharge dialog
// and the pass payment on the settlement the bill's settle buttons use.

#include "sales/passes.h"

namespace vardum::sales {

class Trachunek_szcz;

// Null windows: the station's pass window and surcharge dialog.
WynikPrzycisku karnetRachunku(TRozliczenie& rozliczenie, Trachunek_szcz& okno, OknoKarnetow* karnety,
                              OknoDoplaty* doplata, const std::string& nip);

}  // namespace vardum::sales
