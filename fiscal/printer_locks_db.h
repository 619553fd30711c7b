#pragma once

// The "DRUK_FISK" lock of a network fiscal printer, held in the shared
// database (db::TUnikat): only one station at a time talks to a printer.
// The key is the printer's address as a number (AdresIPNaLiczbe). A lock
// object must not outlive the data module it was taken on.

#include "db/connection.h"
#include "fiscal/fiscal_printer.h"

namespace vardum::fiscal {

inline constexpr const char* kBlokadaDrukarki = "DRUK_FISK";

class TBlokadyDrukarekDb : public IBlokadyDrukarek {
 public:
  explicit TBlokadyDrukarekDb(db::TDM1& dm) : dm_(dm) {}

  // Waits up to `sekundy` for the lock. Refused: nothing, and `komunikat`
  // is the lock's message for `podpis` naming the holder. A database error
  // other than the conflict is thrown (db::DbError).
  std::unique_ptr<IBlokada> zablokuj(std::int32_t klucz, int idOperatora, int sekundy, const QString& podpis,
                                     QString& komunikat) override;

 private:
  db::TDM1& dm_;
};

}  // namespace vardum::fiscal
