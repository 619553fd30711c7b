#pragma once

#include <stdexcept>
#include <string>

namespace vardum::terminals {

// A fault in the conversation with a payment terminal. The text (UTF-8,
// Polish where the station words it) is what the cashier is shown.
class TBladTerminala : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vardum::terminals
