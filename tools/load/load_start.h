#pragma once

// Starting the station processes of a load run together.

#include <QProcess>

#include <memory>
#include <vector>

namespace vardum::load {

// Sends `line` to every process and waits until each has it. QProcess only
// buffers a write; without the wait a process would get its line only once
// the caller waits on that very process, so that stations started "together"
// would in fact run one after another.
bool sendToAll(const std::vector<std::unique_ptr<QProcess>>& procs, const QByteArray& line);

}  // namespace vardum::load
