/*
 * Gives the station's sale-point identifier and builds the database operations' station context
 * for a given operator.
 */
#include "sales/sales_view.h"

#include "util/text.h"

namespace vardum::sales {

std::string SalesView::idSprzedazy() const {
  const QString b = QString::fromStdString(util::Trim(bar));
  // A trimmed Bar of 'AB12XY' gives 'AB12'.
  return b.left(4).toStdString();
}

db::StationContext SalesView::kontekst(const session::R_oper& op) const {
  db::StationContext c;
  c.firma = firma;
  c.magazynTowarow = magazynTowarow;
  c.idOperatora = op.zalogowany() ? op.id : -1;
  c.wymusPrefix = wymusPrefix;
  return c;
}

}  // namespace vardum::sales
