#pragma once

// Database operations of the data module that many windows share. Each runs
// in a transaction of its own (kind 4 for reads, kind 0 for writes) unless it
// is given one, and commits before it returns.
//
// The rest of the shared operations live beside this file, one theme each:
//   related_goods.h   optional related goods of a service (wybierz_powiazane)
//   max_discount.h    maximum discount of an item (zwroc_max_rabat)
//   repoint.h         deposits and goods identification following a line
//   journal.h         journal of operator actions (dopisz_pozycje_dziennika)
//   stock.h           warehouse lock, stock change, stock clean-up
//   payment_row.h     receipt payment rows
//   receipt_ops.h     a settled receipt: header, number, lines, settled rows
//   cash_document.h   the cash receipt document of a receipt and its number
//   table_transfer.h  a table's basket to an issue note or a guest's basket
//   print_history.h   who printed which report where
//   requery.h         re-reading a buffered query keeping its position
//   sound.h           graj_dzwiek
//
// Operations that answer a failure through their result (false, -1) still
// let a lost connection through as DbError, so that it reaches the
// application's error handler, which ends the program. Operations whose
// errors are ignored (nadaj_opis_komputera, the printout history) ignore it
// too; the next database call meets it.

#include "db/connection.h"
#include "db/journal.h"
#include "db/max_discount.h"
#include "db/related_goods.h"
#include "db/repoint.h"
#include "db/sound.h"
#include "db/station_context.h"

#include <string>

namespace vardum::db {

// Next order-ticket number from the generator JXT_WYDRUK.
int zwroc_nr_bonu(TDM1& dm);

// `P_STRING100` of the back-office setting `pole`, trimmed; empty when there
// is no such row, the value is blank or the connection is closed.
std::string pomocnicza_zwroc_pole_string(TDM1& dm, const std::string& pole);

// Description of a station (`KOMPUTERY_OPIS.OPIS` by `MAC`); the identifier
// itself when the station has none or the connection is closed.
std::string zwroc_opis_komputera(TDM1& dm, const std::string& id_stacji);

// Stores the description (its first 50 characters) of a station. Errors are
// ignored.
void nadaj_opis_komputera(TDM1& dm, const std::string& id_stacji, const std::string& opis);

// Warehouse (`MAGAZYN.MAGAZYN`) of a goods item; -1 when there is no such
// item or the connection is closed.
int zwroc_magazyn(TDM1& dm, int id_mag);

// Runs the stored procedure `nazwa` with (:ID, :MNOZNIK), or with (:ID) when
// `mnoznik` is 0, in a kind-0 transaction. True when it ran and committed;
// false (rolled back) on an error. `nazwa` is a name chosen by the program
// ("BUF_DET", "BUF_KASA", ...): anything that is not a plain identifier is
// refused (false) without reaching the database.
bool wykonaj_procedure(TDM1& dm, const std::string& nazwa, int id, int mnoznik);

// True for a plain SQL identifier: a letter, then letters, digits, "_" or
// "$", at most 63 characters.
bool jestIdentyfikatorem(const std::string& nazwa);

}  // namespace vardum::db
