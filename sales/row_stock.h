#pragma once

// The stock side of a basket row: what a row takes off stock (the row itself
// for goods, its component rows for a service) and the change of stock
// under the warehouse locks, in the caller's transaction.

#include "db/connection.h"
#include "db/locks.h"
#include "db/station_context.h"

#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

inline constexpr const char* kBladBlokowaniaMagazynu = "Błąd blokowania magazynu!";
inline constexpr const char* kBladStanuPozycji = "Błąd zmiany stanu magazynowego pozycji \r\n";

// One stock line: a basket row ('S') or a component row ('T').
struct LiniaStanu {
  int id = 0;
  int magazyn = 0;
  char typ = 'S';
  std::string nazwa;
};

// The warehouses of the lines, each once, in the order of the lines.
std::vector<int> magazynyLinii(const std::vector<LiniaStanu>& linie);

// The message of a line whose stock could not be changed.
using KomunikatLinii = std::string (*)(const LiniaStanu&);
std::string bladStanuPozycji(const LiniaStanu& l);

// Takes the warehouse locks of `linie` into `blokada` and takes one change
// of stock for each line on `tr`. Nothing to do for no lines. On a failure
// the changes go back to the savepoint, the locks are released, `tr` is
// rolled back and the message to show is returned.
std::optional<std::string> zdejmijZeStanu(db::TDM1& dm, const db::StationContext& stacja, db::Transaction& tr,
                                          const std::vector<LiniaStanu>& linie, db::TUnikat& blokada,
                                          KomunikatLinii komunikat = bladStanuPozycji);

// Lock and stock scratch clean-up at the end of an operation, whatever
// happened.
struct SprzatanieMagazynu {
  db::TDM1& dm;
  db::TUnikat& blokada;
  ~SprzatanieMagazynu();
};

// Runs `krok(tr, blokada)` with a write transaction and a warehouse lock
// object of its own and returns its answer; afterwards no lock stays behind
// and the stock scratch records are cleaned up, whatever happened.
template <class Krok>
auto zBlokadaMagazynow(db::TDM1& dm, Krok&& krok) {
  db::Transaction tr(dm.connection(), db::TxKind::Write);
  db::TUnikat blokada(dm);
  SprzatanieMagazynu sprzatanie{dm, blokada};
  return krok(tr, blokada);
}

}  // namespace vardum::sales
