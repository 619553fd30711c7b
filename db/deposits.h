#pragma once

// Deposits (`KAUCJE`): the counts of a bill row's deposit, and the deposit
// return document (`KAUCJE_NAG` with its "N" deposit lines) with the "KW"
// cash-out document that pays the money back. Every operation works on an
// open transaction given by the caller and throws database errors.

#include "db/transaction.h"

#include <string>

namespace vardum::db {

// Sets the issued and returned counts of deposit record `id_kaucji`.
void kaucja_zmien_ilosci(Transaction& tr, int id_kaucji, int ilosc_wyd, int ilosc_zwrot);

// The header of a return document, numbered later (`NR` -1, `RODZAJ` "Z",
// paid in cash "G", year of the database server). Returns its id (0 when
// none came back).
struct NaglowekZwrotu {
  int firma = 0;
  std::string seria;  // the register's first 2 characters
  int id_operatora = 0;
  std::string k_platnosci;  // `KP_GOTOWKA` of the register (trimmed, at most 30 characters)
};
int kaucje_zwrot_wstaw(Transaction& tr, const NaglowekZwrotu& n);

// One returned deposit kind of a return document.
struct PozycjaZwrotu {
  int id_def_kaucje = 0;
  int ilosc = 0;  // packages returned
  long double cena = 0;
  std::string konto_zwrot;           // `K_PRZYJECIE_ZWROT`
  std::string konto_wydanie;         // `K_SPRZEDAZ`
  std::string k_rozliczenia_kaucji;  // the warehouse's account
};
void kaucje_zwrot_pozycja(Transaction& tr, int id_dokumentu, const PozycjaZwrotu& p, int id_mag_spis);

// Numbers the return document: the highest number of the same series, year
// and firm (numbered documents only) + 1. Returns the full number
// (`NR_CALY`), empty when the document was not found.
std::string kaucje_zwrot_numeruj(Transaction& tr, int id_dokumentu);

// The "KW" cash-out document of a return: inserted with `NR` -1 and
// numbered within type, series, year and firm (numbered documents only).
struct WyplataKasy {
  int firma = 0;
  long double kwota = 0;
  std::string opis;       // cut to 100 characters
  std::string komputer;   // the station identifier
  int id_tranzakcji = 0;  // the return document
  std::string seria;
  int id_podpisal = 0;
};
// Returns the document's id, 0 when none came back.
int kasa_wyplata_wstaw(Transaction& tr, const WyplataKasy& w);
// Numbers a cash document of `typ` ("KP", "KW"); returns the number, below
// 1 when none could be given.
int kasa_numeruj(Transaction& tr, int id_kasy, const std::string& typ);

}  // namespace vardum::db
