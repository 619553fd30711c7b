#pragma once

// Booking a change of a receipt's payment form between cash and card: what
// is read about the receipt once the cash-document numbering lock is held,
// and the writes. Every operation runs on the caller's open transaction and
// lets database errors through (the caller rolls back).

#include "db/connection.h"
#include "db/named_sql.h"

#include <QDateTime>

#include <string>

namespace vardum::db {

// The receipt as the change finds it.
struct ParagonDoZmiany {
  bool istnieje = false;
  int firma = 0;
  bool anulowany = false;
  std::string seria;
  std::string nr_caly;
  bool zaksiegowany = false;   // the receipt itself is posted
  bool rozksiegowany = false;  // one of its cash documents is posted
  bool faktura = false;        // an invoice was made from it
  long double gotowka = 0;     // payment row "G"
  long double karta = 0;       // payment row "K"
  bool innaPlatnosc = false;   // a non-zero row of a kind the change would delete
};

ParagonDoZmiany czytajParagonDoZmiany(Transaction& tr, int id_paragonu);

// Accounts of the series' register (empty when the register is missing).
struct KontaRejestru {
  std::string konto_kasa;
  std::string kp_gotowka;
};
KontaRejestru czytajKontaRejestru(Transaction& tr, const std::string& seria);

// Customer of the newest earlier cash document of the receipt: id -1 and
// kind "N" when there is none.
struct KlientDokumentuKasowego {
  std::string nazwa, adres1, adres2;
  std::string typ = "N";
  int id = -1;
};
KlientDokumentuKasowego czytajKlientaKasy(Transaction& tr, int id_paragonu);

// A cash document of a receipt ("PD"), inserted with number -1.
struct DokumentKasowy {
  QDateTime data;
  int rok = 0;
  int firma = 0;
  std::string komputer;
  int id_paragonu = 0;
  std::string seria;
  std::string typ;  // "KP" or "KW"
  long double kwota = 0;
  std::string opis;
  std::string konto_wn, konto_ma;
  int id_podpisal = 0;
  KlientDokumentuKasowego klient;
};
// Returns the new document's id.
int wstawDokumentKasowy(Transaction& tr, const DokumentKasowy& d);

// max(NR) + 1 of the kind, series, year and firm; 1 when there is none or it
// is negative.
int nastepnyNumerKasy(Transaction& tr, const std::string& typ, const std::string& seria, int rok, int firma);
void nadajNumerKasy(Transaction& tr, int id, int nr);

// Removes the receipt's payment rows other than cash, card and pass.
void usunInnePlatnosci(Transaction& tr, int id_paragonu);

// The statements above, for the statement check.
ListaSql tekstySqlZmianyPlatnosci();

}  // namespace vardum::db
