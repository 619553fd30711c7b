#pragma once

// The operator's settlement (`Tsprz_platn`): one operator's turnover of the
// day in one series by payment form — the receipts the operator approved
// (cancelled ones left out), the invoices and corrections the operator
// wrote, and the guests' basket entries made under the operator's surname
// as a line of their own ("KOSZYK").

#include "db/station_context.h"
#include "reports/page_model.h"
#include "reports/report_output.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace vardum::reports {

struct WierszRozliczenia {
  QString nazwa;      // the payment form's name, "KOSZYK", empty for an unknown code
  QString rodzaj;     // the payment code, "|" for guests' baskets
  int kolejnosc = 0;  // order key; 9999 when the code has no payment form
  long double kwota = 0;
};

inline constexpr const char* kRodzajKoszyk = "|";

// Lines in the payment forms' order (`KOLEJNOSC`), unknown codes last.
std::vector<WierszRozliczenia> czytajRozliczenie(db::TDM1& dm, int firma, const std::string& seria,
                                                 int idOperatora, const std::string& operator_, QDate od,
                                                 QDate doDnia);

// `td.tytul` + " - " + series as the description, `td.tlo` the operator;
// `marginesMm` is the page's left margin (the station's "Margines").
ModelWydruku ukladRozliczenia(const std::vector<WierszRozliczenia>& w, const util::TWydruk& td,
                              const QImage& logo, const QDateTime& teraz, double marginesMm);

// `drukuj`: printout 30003 for operator `td.id_tabeli` (`td.tlo` his
// surname), series `td.pytanie`, days `td.dt1`..`td.dt2`, left margin
// `marginesMm`; nothing printed when the operator sold nothing.
WynikRaportu drukujSprzedazWgPlatnosci(db::TDM1& dm, const db::StationContext& stacja,
                                       const util::TWydruk& td, double marginesMm, const CelRaportu& cel);

}  // namespace vardum::reports
