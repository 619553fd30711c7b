#pragma once

// When a line of one document becomes a line of another (a basket row
// becomes a receipt, issue-note or guest-basket line), its deposit records
// and its goods identification records follow it. Kind letters: "S"/"T"
// basket row/component, "K"/"L" guest basket, "W"/"V" issue note, "D"/"H"
// receipt, "B"/"C" pool basket.

#include "db/transaction.h"

namespace vardum::db {

// Moves the deposit records (`KAUCJE`) of (typ_stary, id_stare) to
// (typ_nowy, id_nowe) on `tr`. Records whose issued and returned quantities
// are both zero stay where they are. Errors reach the caller.
void kaucje_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy);

// Moves the goods identification records (`MAGAZYN_IDENTF_DOK`: what the
// stock procedure took for the line) the same way. Errors reach the caller.
void identyfikacja_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy);

}  // namespace vardum::db
