/*
 * Builds the single line a station process prints last and reads it back in the parent. reportLine
 * writes it and parseReport parses it, so the two formats must change together.
 */
#include "tools/load/load_report.h"

#include <cstdio>

namespace vardum::load {

std::string reportLine(const StationReport& r) {
  std::string line = std::string(r.ok ? "DONE" : "FAILED") + " settled=" + std::to_string(r.settled) +
                     " left=" + std::to_string(r.left) + " refusals=" + std::to_string(r.refusals) +
                     " retries=" + std::to_string(r.retries);
  // A successful report carries no step or message, so parseReport accepts a DONE line only when
  // nothing follows the retries count.
  if (r.ok) return line;
  std::string message;
  // Carriage returns are dropped and each line feed becomes " / ", so "a\r\nb" is sent as "a / b"
  // and the report stays on one line.
  for (const char c : r.message) {
    if (c == '\r') continue;
    message += c == '\n' ? std::string(" / ") : std::string(1, c);
  }
  return line + " step=" + r.step + ": " + message;
}

std::optional<StationReport> parseReport(const std::string& line) {
  StationReport r;
  int n = 0;
  // %n stores how far the scan got without counting as a conversion; comparing it with line.size()
  // rejects a DONE line that has trailing text.
  if (std::sscanf(line.c_str(), "DONE settled=%d left=%d refusals=%d retries=%d%n", &r.settled, &r.left,
                  &r.refusals, &r.retries, &n) == 4 &&
      static_cast<std::size_t>(n) == line.size()) {
    r.ok = true;
    return r;
  }
  // n stays 0 unless the scan got through "step=", so a FAILED line without it is rejected.
  if (std::sscanf(line.c_str(), "FAILED settled=%d left=%d refusals=%d retries=%d step=%n", &r.settled,
                  &r.left, &r.refusals, &r.retries, &n) != 4 ||
      n == 0)
    return std::nullopt;
  const std::string rest = line.substr(static_cast<std::size_t>(n));
  // The step ends at the first ": ", so a step name must not contain ": ", while the message may.
  const auto colon = rest.find(": ");
  if (colon == std::string::npos) return std::nullopt;
  r.step = rest.substr(0, colon);
  r.message = rest.substr(colon + 2);
  return r;
}

}  // namespace vardum::load
