#pragma once

// The cash receipt document ("KP" in `KASA`) of a settled receipt and its
// numbering, on the caller's open transaction. Errors are thrown; the
// caller rolls back.

#include "db/transaction.h"

#include <QDateTime>

#include <string>

namespace vardum::db {

// A cash receipt document of a receipt, before it is numbered (`NR` −1).
struct KpParagonu {
  int firma = 0;
  QDateTime data;
  int rok = 0;
  long double kwota = 0;
  std::string opis;      // cut to the column
  std::string komputer;  // the station (cut to the column)
  int idParagonu = 0;    // `ID_TRANZAKCJI` of the receipt ("PD")
  std::string seria;     // the register
  int idPodpisal = 0;    // the operator; none when below 1
};

// Inserts the document; answers its ID (0 when the insert answered none).
int wstaw_kp_paragonu(Transaction& tr, const KpParagonu& kp);

// The next free number of cash documents of kind `typ` in the register and
// year (1 for the first); 0 when the query answered nothing.
int nastepny_numer_kasy(Transaction& tr, const std::string& typ, const std::string& seria, int rok,
                        int firma);

// Gives cash document `idKasy` its number.
void nadaj_numer_kasy(Transaction& tr, int idKasy, int numer);

}  // namespace vardum::db
