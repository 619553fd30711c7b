#include "sales/ui/sales_context.h"

#include <stdexcept>

#include "util/ui/printers.h"

namespace vardum::sales {

bool OperacjeRachunku::wykonaj(const std::string&, Trachunek_szcz&) {
  FDialogi.komunikat(QString::fromUtf8(kFunkcjaNiedostepna));
  return false;
}

std::optional<int> OperacjeRachunku::wybierzBasen(QWidget*) {
  FDialogi.komunikat(QString::fromUtf8(kFunkcjaNiedostepna));
  return std::nullopt;
}

std::vector<std::string> DrukBonowBrak::zainstalowane() {
  std::vector<std::string> wynik;
  for (const QString& n : util::InstalledPrinters()) wynik.push_back(n.toStdString());
  return wynik;
}

void DrukBonowBrak::drukuj(const BonZamowienia&) {
  // Nothing was printed: the caller must not mark rows as printed.
  throw std::runtime_error(kFunkcjaNiedostepna);
}

}  // namespace vardum::sales
