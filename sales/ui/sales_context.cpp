/*
 * Provides a default for `OperacjeRachunku` that only shows the `kFunkcjaNiedostepna` message.
 */
#include "sales/ui/sales_context.h"

namespace vardum::sales {

// Always reports that the bill's rows did not change.
bool OperacjeRachunku::wykonaj(const std::string&, Trachunek_szcz&) {
  FDialogi.komunikat(QString::fromUtf8(kFunkcjaNiedostepna));
  return false;
}

// Always returns no pool, so no send follows.
std::optional<int> OperacjeRachunku::wybierzBasen(QWidget*) {
  FDialogi.komunikat(QString::fromUtf8(kFunkcjaNiedostepna));
  return std::nullopt;
}

}  // namespace vardum::sales
