/*
 * Checks what a load run left in the database. `checkRun` reads the net prices of the run's
 * receipt lines and basket rows, matching station identifiers by prefix, and counts them in whole
 * grosze. It compares these counts with the items the stations settled or left behind, relying on
 * each item having its own price, as the header states. It then checks each receipt of the run for
 * a number, lines and one matching cash document, and passes every receipt and KP numbering group
 * of the whole register to `numberingFaults`. Faults are collected as text, and an empty list
 * means every check passed.
 */
#include "tools/load/load_checks.h"

#include "tools/load/load_station.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vardum::load {

namespace {

// Runs a read-only query and returns all its rows. `PREFIX` is bound only when the SQL names it,
// so the numbering queries, which cover every station, can go through the same helper.
std::vector<std::vector<db::Value>> rows(db::TDM1& dm, const std::string& sql, const std::string& prefix) {
  db::Query q = dm.newQuery(db::TxKind::ReadOnly, sql);
  if (q.hasParam("PREFIX")) q.setParam("PREFIX", prefix);
  q.open();
  return q.rows();
}

// Prices are compared as whole grosze, so two amounts that differ only in floating-point
// representation fall in the same map key; for example 19.99 becomes 1999.
long long grosze(long double v) { return std::llround(v * 100.0L); }

}  // namespace

// Sorts its own copy, reports each extra occurrence of a number once, and reports each gap as a
// range. Example: {3,1,1,5} sorts to 1,1,3,5 and gives "1 repeats", "2 to 2 are missing" and "4 to
// 4 are missing". An empty list gives no faults. Numbers above the highest one present cannot be
// found missing.
std::vector<std::string> numberingFaults(const std::string& what, std::vector<int> numbers) {
  std::vector<std::string> faults;
  std::sort(numbers.begin(), numbers.end());
  int expected = 1;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0 && numbers[i] == numbers[i - 1]) {
      faults.push_back(what + " number " + std::to_string(numbers[i]) + " repeats");
      continue;
    }
    if (numbers[i] != expected)
      faults.push_back(what + " numbers " + std::to_string(expected) + " to " +
                       std::to_string(numbers[i] - 1) + " are missing");
    expected = numbers[i] + 1;
  }
  return faults;
}

CheckReport checkRun(db::TDM1& dm, const std::string& prefix, const std::vector<int>& items,
                     const std::vector<int>& leftBehind) {
  CheckReport r;
  // Every item once: its price names it.
  std::map<long long, int> expected, maybeLeft;
  // `expected` counts how many settled items carry each price, and `maybeLeft` does the same for
  // the left-behind items.
  for (int n : items) ++expected[grosze(itemOf(n).cena)];
  for (int n : leftBehind) ++maybeLeft[grosze(itemOf(n).cena)];
  std::map<long long, int> found, inBasket;
  // Only lines of receipts whose `KOMPUTER` starts with the run's prefix are counted, so other
  // stations' sales do not disturb the check.
  for (const auto& row : rows(dm,
                              "select P.CENA_SPRZ_NETTO from DET_POZ P join DET_NAG N on N.ID = P.ID_NAG "
                              "where N.KOMPUTER starting with :PREFIX",
                              prefix)) {
    ++found[grosze(row[0].toNumber())];
    ++r.lines;
  }
  for (const auto& row : rows(dm, "select CENA from JXT_KOSZYK where KOMPUTER starting with :PREFIX", prefix))
    ++inBasket[grosze(row[0].toNumber())];
  const auto count = [](const std::map<long long, int>& m, long long cena) {
    const auto it = m.find(cena);
    return it == m.end() ? 0 : it->second;
  };
  // A settled price must be on exactly as many lines as there are items with it: fewer lines means
  // an item was lost, and more means it was sold twice.
  for (const auto& [cena, ile] : expected) {
    const int f = count(found, cena);
    if (f < ile) r.faults.push_back("item at " + std::to_string(cena) + " gr lost");
    if (f > ile)
      r.faults.push_back("item at " + std::to_string(cena) + " gr on " + std::to_string(f) + " lines");
  }
  // A left-behind item may have been settled by another station or may still wait in the basket.
  // It passes only when these two places together hold it exactly as often as expected.
  for (const auto& [cena, ile] : maybeLeft) {
    const int f = count(found, cena) + count(inBasket, cena);
    if (f != ile)
      r.faults.push_back("item at " + std::to_string(cena) + " gr of a failed bill found " +
                         std::to_string(f) + " times on receipts and in the basket");
  }
  // Reports lines whose price belongs to neither list.
  for (const auto& [cena, ile] : found)
    if (!expected.count(cena) && !maybeLeft.count(cena))
      r.faults.push_back("unknown line at " + std::to_string(cena) + " gr");
  int left = 0;
  // Basket rows of the run count as leftovers unless their price belongs to a left-behind item.
  for (const auto& [cena, ile] : inBasket)
    if (!maybeLeft.count(cena)) left += ile;
  if (left != 0) r.faults.push_back(std::to_string(left) + " rows left in the basket");

  // Each receipt of the run: numbered, paid in cash and with its one cash
  // document of the same amount.
  for (const auto& row : rows(
           dm,
           "select N.ID, N.NR, (select count(*) from KASA K where K.ID_TRANZAKCJI = N.ID and "
           "K.TYP_TRANZAKCJI = "
           "'PD'), (select sum(K.KWOTA) from KASA K where K.ID_TRANZAKCJI = N.ID), (select sum(PL.KWOTA) "
           "from "
           "DET_NAG_PL PL where PL.ID_NAG = N.ID and PL.RODZAJ = 'G'), (select count(*) from DET_POZ P where "
           "P.ID_NAG = N.ID) from DET_NAG N where N.KOMPUTER starting with :PREFIX",
           prefix)) {
    ++r.receipts;
    const std::string id = "receipt id " + row[0].toString();
    if (row[1].toInt() < 1) r.faults.push_back(id + " has no number");
    if (row[2].toInt() != 1) r.faults.push_back(id + " has " + row[2].toString() + " cash documents");
    if (row[5].toInt() < 1) r.faults.push_back(id + " has no lines");
    // The two sums are compared in grosze, so a rounding-level difference is not reported.
    if (grosze(row[3].toNumber()) != grosze(row[4].toNumber()))
      r.faults.push_back(id + ": cash document and cash payment differ");
  }

  // The register's numbering as a whole (every station of the month).
  for (const auto& grupa :
       rows(dm, "select distinct FIRMA, SERIA, ROK, MIESIAC from DET_NAG where NR > 0", prefix)) {
    db::Query q =
        dm.newQuery(db::TxKind::ReadOnly,
                    "select NR from DET_NAG where NR > 0 and FIRMA = :F and SERIA = :S and ROK = :R and "
                    "MIESIAC = :M");
    q.setParam("F", grupa[0]);
    q.setParam("S", grupa[1]);
    q.setParam("R", grupa[2]);
    q.setParam("M", grupa[3]);
    q.open();
    std::vector<int> nr;
    for (const auto& n : q.rows()) nr.push_back(n[0].toInt());
    for (auto& f : numberingFaults("receipt " + grupa[1].toString(), nr)) r.faults.push_back(f);
  }
  // KP cash documents are numbered per firm, series and year, without a month, so their groups are
  // wider than those of the receipts.
  for (const auto& grupa :
       rows(dm, "select distinct FIRMA, SERIA, ROK from KASA where TYP = 'KP' and NR > 0", prefix)) {
    db::Query q =
        dm.newQuery(db::TxKind::ReadOnly,
                    "select NR from KASA where TYP = 'KP' and NR > 0 and FIRMA = :F and SERIA = :S and ROK "
                    "= :R");
    q.setParam("F", grupa[0]);
    q.setParam("S", grupa[1]);
    q.setParam("R", grupa[2]);
    q.open();
    std::vector<int> nr;
    for (const auto& n : q.rows()) nr.push_back(n[0].toInt());
    for (auto& f : numberingFaults("cash document KP " + grupa[1].toString(), nr)) r.faults.push_back(f);
  }
  return r;
}

}  // namespace vardum::load
