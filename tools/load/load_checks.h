#pragma once

// What the database must hold after a load run whose stations' identifiers
// start with `prefix`: every item exactly once among the receipt lines (by
// its unique price), nothing of the run left in the basket, every receipt
// numbered with its cash document, and the receipt and cash document
// numbers of the register consecutive from 1 with no gap or repeat.

#include "db/connection.h"

#include <string>
#include <vector>

namespace vardum::load {

struct CheckReport {
  int receipts = 0;
  int lines = 0;
  std::vector<std::string> faults;  // empty: all checks passed
};

// `items`: the item numbers the stations settled (see itemOf). `leftBehind`:
// items a station that failed had added to the bill it could not settle;
// they stay on their shared table, where another station may have settled
// them since: each is either on one receipt line or in the basket, once.
CheckReport checkRun(db::TDM1& dm, const std::string& prefix, const std::vector<int>& items,
                     const std::vector<int>& leftBehind = {});

// Numbers 1 … n each exactly once (any order): empty; else the faults.
std::vector<std::string> numberingFaults(const std::string& what, std::vector<int> numbers);

}  // namespace vardum::load
