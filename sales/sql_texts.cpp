/*
 * Collects the sales library's named SQL texts for the statement check: the basket, bill window,
 * tables and product list entries first, then the bill model and bill operation lists appended in
 * that order.
 */
#include "sales/sql_texts.h"

#include "sales/basket.h"
#include "sales/bill.h"
#include "sales/product_list.h"
#include "sales/tables.h"

namespace vardum::sales {

db::ListaSql tekstySql() {
  db::ListaSql l = {
      {"Basket: row view", kWidokWierszy},
      {"Basket: full rows", kPelneWiersze},
      {"Basket: full rows of marked rows", std::string(kPelneWiersze) + "\r\nand " + filtrIds({1, 2}, "")},
      {"Basket: component rows", kSkladnikiWiersza},
      {"Bill window: pass button visibility", kKarnetAktywny},
      {"Tables window: open tables", kOblozenie},
      {"Product list", kZapytanieListy},
      {"Product list: number of rows", kLiczbaPozycjiListy},
  };
  for (auto&& czesc : {tekstySqlRachunku(), tekstySqlOperacjiRachunku()})
    l.insert(l.end(), czesc.begin(), czesc.end());
  return l;
}

}  // namespace vardum::sales
