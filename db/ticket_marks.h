#pragma once

// Marks of printed order-ticket rows, written on the caller's open
// transaction (committed only when the printer accepted the ticket), and the
// print requests tablets leave in `JXT_KOSZYK.WYDRUK`.

#include "db/transaction.h"

#include <string>
#include <vector>

namespace vardum::db {

// The rows `ids` were printed: the print request `WYDRUK` goes back to "N"
// and rows never sent before get `WYDRUK_NR` = `nr` (when above 0); rows
// already sent keep their first number.
void oznacz_wydrukowane(Transaction& tr, const std::vector<int>& ids, int nr);

// One print request of tablets: the rows of one table and order printer
// that carry one mark ("Z" the marked rows; "W"/"w" all rows of the table;
// "T"/"t" the rows never printed; lower case leaves out the components).
struct ZadanieWydruku {
  std::string idSprzedazy;
  int stolik = 0;
  std::string bonownik;
  std::string znak;
  std::vector<int> ids;  // the rows carrying the mark
  bool saNowe = false;   // some of them were never printed
};

// The requests of sale point `idSprzedazy` of the first mode that has any:
// "Z", then "W"/"w", then "T"/"t". Rows without an order printer are never
// requests.
std::vector<ZadanieWydruku> zadania_wydruku(Transaction& tr, const std::string& idSprzedazy);

// "(K.ID in (...) or K.ID in (...))": the ids in groups of at most 250.
std::string filtr_id(const std::vector<int>& ids);
// The ids of a comma-separated list, blanks and empty entries skipped; a
// part that is no number throws std::invalid_argument.
std::vector<int> lista_id(const std::string& tekst);

// The request's rows `ids` were printed (or had nothing to print): marked
// "N" with their first order number, limited to the request's table and
// printer.
void oznacz_wydruk_tabletu(Transaction& tr, const ZadanieWydruku& z, const std::vector<int>& ids, int nr);

}  // namespace vardum::db
