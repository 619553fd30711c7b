#pragma once

// Writes of a retail receipt on the caller's open transaction: the rows of a
// table read for settling, the header and its number, the buyer's tax
// number, the lines and component lines copied from the basket, the removal
// of the settled rows. Errors are thrown; the caller rolls back.

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"

#include <string>

namespace vardum::db {

// The basket rows of table `stolik` of sale point `bar`, opened; `filtr`
// (a condition on the rows, empty for all) narrows them.
Query wiersze_do_paragonu(Transaction& tr, const std::string& bar, int stolik, const std::string& filtr);

// The component rows (`JXT_KOSZYK_POW`) of basket row `idWiersza`, opened.
Query skladniki_do_paragonu(Transaction& tr, int idWiersza);

// A receipt header before it is numbered (`NR` −1).
struct NaglowekParagonu {
  int firma = 0;
  long double netto = 0;
  long double vat = 0;
  int rok = 0;
  int miesiac = 0;
  std::string komputer;   // the station (cut to the column)
  std::string seria;      // the register
  int idZatwierdzil = 0;  // the operator; none when below 1
};

// Inserts the header; answers its ID (0 when the insert answered none).
int wstaw_naglowek_paragonu(Transaction& tr, const NaglowekParagonu& n);

// The next free number of the register in the month (1 for the first);
// 0 when the query answered nothing.
int nastepny_numer_paragonu(Transaction& tr, int firma, const std::string& seria, int rok, int miesiac);

// Gives receipt `idNag` its number.
void nadaj_numer_paragonu(Transaction& tr, int idNag, int numer);

// Stores the buyer's tax number (digits; cut to the column) of receipt
// `idNag`, replacing an earlier one.
void zapisz_nip_paragonu(Transaction& tr, int idNag, const std::string& nip);

// Removes the payment rows of receipt `idNag` other than cash, card and pass.
void usun_inne_platnosci(Transaction& tr, int idNag);

// Inserts the receipt line copied from the basket row read by `wiersz` (of
// wiersze_do_paragonu); answers its ID (0 when none came back).
int wstaw_pozycje_paragonu(Transaction& tr, int idNag, const Query& wiersz);

// Inserts the component line copied from the row read by `skladnik` (of
// skladniki_do_paragonu) under receipt line `idPozycji`; answers its ID (0
// when none came back).
int wstaw_skladnik_paragonu(Transaction& tr, int idPozycji, const Query& skladnik);

// Deletes the settled basket rows (as wiersze_do_paragonu selects them).
void usun_wiersze_paragonu(Transaction& tr, const std::string& bar, int stolik, const std::string& filtr);

// Marks receipt `idNag` as fiscalised by operator `idKto` (none below 1), in
// a transaction of its own. False on an error (its text in
// TDM1::lastError()).
bool oznacz_fiskalizacje_paragonu(TDM1& dm, int idNag, int idKto);

// The amount the card terminal approved for document (`rodzaj`, `idPow`);
// 0 when the query failed.
long double zaplacono_karta(TDM1& dm, char rodzaj, int idPow);

}  // namespace vardum::db
