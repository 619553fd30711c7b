/*
 * Every write is issued before any wait, so each station's start line is already leaving before
 * the first wait begins.
 */
#include "tools/load/load_start.h"

namespace vardum::load {

bool sendToAll(const std::vector<std::unique_ptr<QProcess>>& procs, const QByteArray& line) {
  bool ok = true;
  for (const auto& p : procs)
    if (p->write(line) != line.size()) ok = false;
  for (const auto& p : procs)
    while (ok && p->bytesToWrite() > 0) ok = p->waitForBytesWritten(60000);
  return ok;
}

}  // namespace vardum::load
