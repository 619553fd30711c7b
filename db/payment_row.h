#pragma once

// Payment rows of a receipt (`DET_NAG_PL`), one per payment kind.

#include "db/connection.h"

namespace vardum::db {

// On `tr`: an amount of at least 0.005 is stored for (`id_nag`, `rodzaj`)
// with the account given by ZWROC_KONTO_PLATNOSCI; a smaller amount removes
// that kind's row. True when the statement ran; false on an error (its text
// in TDM1::lastError()), after which the caller rolls `tr` back.
bool zapisz_platnosc(TDM1& dm, Transaction& tr, int id_nag, char rodzaj, long double kwota);

}  // namespace vardum::db
