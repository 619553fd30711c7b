#pragma once

// The last line a station process of a load run prints for the run:
//   DONE settled=S left=L refusals=R retries=T
//   FAILED settled=S left=L refusals=R retries=T step=STEP: MESSAGE
// (settled: items on its receipts; left: items left on the bill it could
// not settle; the message on one line).

#include <optional>
#include <string>

namespace vardum::load {

struct StationReport {
  bool ok = false;
  int settled = 0;
  int left = 0;
  int refusals = 0;
  int retries = 0;
  std::string step;
  std::string message;
};

std::string reportLine(const StationReport& r);
// Nothing when `line` is not a station's report.
std::optional<StationReport> parseReport(const std::string& line);

}  // namespace vardum::load
