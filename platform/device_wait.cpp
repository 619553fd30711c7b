/*
 * Keeps a stack of the waits now running on the window thread and uses it to decide whether a new
 * wait may start. waitForDevice pushes its entry through RunningGuard, then alternates blocking on
 * the device hook (or sleeping) with pumping Qt events until ready() holds, the time runs out or
 * the application closes. devicePause runs the same loop with a condition that never holds.
 */
#include "platform/device_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <vector>

namespace vardum::platform {
namespace {

struct Running {
  const void* conversation;
  UserInput input;
};

// The waits now running on the window thread, innermost last.
std::vector<Running>& running() {
  static std::vector<Running> r;
  return r;
}

class RunningGuard {
 public:
  explicit RunningGuard(const DeviceWait& how) { running().push_back({how.conversation, how.input}); }
  ~RunningGuard() { running().pop_back(); }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

bool closingDown() { return QCoreApplication::closingDown(); }

}  // namespace

bool deviceConversationInProgress() { return !running().empty(); }

bool deviceWaitAllowed(const void* conversation) {
  const auto& r = running();
  if (r.empty()) return true;
  // A wait that holds user input admits nothing nested; one that passes it admits only the same
  // conversation, checked against every wait on the stack.
  if (r.back().input != UserInput::Passed) return false;
  return std::all_of(r.begin(), r.end(), [&](const Running& w) { return w.conversation == conversation; });
}

bool waitForDevice(const DeviceWait& how, std::uint32_t ms, const std::function<bool()>& ready) {
  if (ready()) return true;
  if (!deviceWaitAllowed(how.conversation) || closingDown()) return false;
  RunningGuard guard(how);
  const auto flags =
      how.input == UserInput::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
  const qint64 step = std::max(1, how.stepMs);
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    const qint64 left = static_cast<qint64>(ms) - timer.elapsed();
    // With ms 25 and a step of 10 the blocks are about 10, 10 and then 5 before the time check
    // ends the loop.
    const int block = static_cast<int>(std::clamp<qint64>(left, 0, step));
    if (how.waitForDevice)
      how.waitForDevice(block);
    else if (block > 0)
      QThread::msleep(static_cast<unsigned long>(block));
    if (ready()) return true;
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::processEvents(flags);
      if (ready()) return true;
    }
    if (closingDown() || timer.elapsed() >= static_cast<qint64>(ms)) return ready();
  }
}

bool devicePause(const DeviceWait& how, std::uint32_t ms) {
  if (!deviceWaitAllowed(how.conversation)) return false;
  QElapsedTimer timer;
  timer.start();
  waitForDevice(how, ms, [] { return false; });
  return timer.elapsed() >= static_cast<qint64>(ms);
}

}  // namespace vardum::platform
