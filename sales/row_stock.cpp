/*
 * Lists the distinct warehouses of stock lines and takes one stock change per line on the caller's
 * transaction under those warehouses' locks. On a failure it releases the locks and rolls back
 * before returning the message. `SprzatanieMagazynu` releases the lock and clears the stock
 * scratch records at scope end.
 */
#include "sales/row_stock.h"

#include "db/stock.h"
#include "db/transaction_step.h"

#include <algorithm>

namespace vardum::sales {

std::vector<int> magazynyLinii(const std::vector<LiniaStanu>& linie) {
  std::vector<int> m;
  for (const auto& l : linie)
    if (std::find(m.begin(), m.end(), l.magazyn) == m.end()) m.push_back(l.magazyn);
  return m;
}

std::string bladStanuPozycji(const LiniaStanu& l) { return std::string(kBladStanuPozycji) + l.nazwa; }

std::optional<std::string> zdejmijZeStanu(db::TDM1& dm, const db::StationContext& stacja, db::Transaction& tr,
                                          const std::vector<LiniaStanu>& linie, db::TUnikat& blokada,
                                          KomunikatLinii komunikat) {
  if (linie.empty()) return std::nullopt;
  if (!db::zablokuj_magazyny(dm, stacja, tr, magazynyLinii(linie), blokada)) {
    db::detail::wycofaj(tr);
    return kBladBlokowaniaMagazynu;
  }
  for (const auto& l : linie) {
    if (!db::zmien_stan_magazynu(tr, l.typ, l.id, -1)) {
      try {
        // An error while unlocking, other than a lost connection, is ignored, so the rollback and
        // the line's message still follow.
        db::odblokuj_magazyny(dm, tr, blokada);
      } catch (const std::exception& e) {
        db::detail::rethrowIfConnectionLost(e);
      }
      db::detail::wycofaj(tr);
      return komunikat(l);
    }
  }
  return std::nullopt;
}

SprzatanieMagazynu::~SprzatanieMagazynu() {
  // A destructor must not throw, so any failure of the release or the clean-up is swallowed.
  try {
    blokada.Zwolnij();
    db::czysc_magazyn_tmp(dm);
  } catch (...) {
  }
}

}  // namespace vardum::sales
