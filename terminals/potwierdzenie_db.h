#pragma once

// Confirmation rows into KARTA_POTW_ZAPL, each in a transaction of its own
// committed at once: the row survives whatever the caller later does with
// its own (settlement) transaction on the same attachment.

#include "db/connection.h"
#include "terminals/potwierdzenie.h"

namespace vardum::terminals {

class TZapisPotwierdzeniaDb : public TZapisPotwierdzenia {
 public:
  explicit TZapisPotwierdzeniaDb(db::TDM1& dm) : FDm(dm) {}
  // Throws db::DbError; the driver swallows recording errors.
  void zapisz(const TWierszPotwierdzenia& wiersz) override;

 private:
  db::TDM1& FDm;
};

}  // namespace vardum::terminals
