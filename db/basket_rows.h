#pragma once

// Writes of the basket entry on the caller's open transaction: the new
// basket row of an item, the component lines of a service's related goods,
// and the deposit of the row. Errors are thrown; the caller rolls back.

#include "db/connection.h"
#include "db/query.h"
#include "db/statement.h"

#include <string>

namespace vardum::db {

// What the basket entry adds to a row beside the item's own data.
struct NowyWierszKoszyka {
  int stolik = 0;
  std::string idSprzedazy;
  int firma = 0;
  std::string komputer;
  std::string operatorNazwisko;
  std::string typ;
  std::string seria;
  int idProd = 0;
  long double cena = 0;
  double ilosc = 0;
  std::string wydrukOpis;
};

// Inserts the basket row for the item read by `dane` (the item data of the
// basket entry) and answers its ID.
int wstaw_wiersz_koszyka(Transaction& tr, const Query& dane, const NowyWierszKoszyka& w);

// Inserts component lines of one basket row, one statement prepared once.
class WstawianieSkladnikow {
 public:
  explicit WstawianieSkladnikow(Transaction& tr);
  // Inserts the related good read by `pow` (the related goods query of the
  // basket entry) under the row `idWiersza` and answers the line's ID.
  int wstaw(int idWiersza, const Query& pow);

 private:
  Statement FWstaw;
};

// Writes the deposit of the basket row `idWiersza` from the item data `dane`
// (its definition id `defKaucji` is above 0): tied to the related good of
// the deposit when the item names one, else to the row itself.
void zapisz_kaucje_wiersza(TDM1& dm, Transaction& tr, const Query& dane, int defKaucji, int idWiersza,
                           double ilosc, int magazyn);

}  // namespace vardum::db
