#pragma once

// The answer of an operation that reports its failure as a value: any error
// but a lost connection (which no operation may swallow) gives that value.

#include "db/ops_common.h"

#include <exception>

namespace vardum::db::detail {

// Runs `krok` and returns its answer; on an error returns `przy_bledzie`.
// Whatever `krok` had open (a transaction rolls back) goes as it leaves scope.
template <class T, class Krok>
T przyBledzie(T przy_bledzie, Krok&& krok) {
  try {
    return krok();
  } catch (const std::exception& e) {
    rethrowIfConnectionLost(e);
    return przy_bledzie;
  }
}

}  // namespace vardum::db::detail
