/*
 * Keeps the process-wide count of running background tasks under a mutex and the closing flag as
 * an atomic, so any thread may change or read them. waitForBackgroundTasks sets the flag first, so
 * tasks that poll shouldStop() wind down, and it returns only once the count is zero.
 */
#include "platform/background_tasks.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>

namespace vardum::platform {
namespace {

std::mutex counterMutex;
int counter = 0;
std::atomic<bool> closingFlag{false};

}  // namespace

void enterBackgroundTask() {
  std::lock_guard guard(counterMutex);
  ++counter;
}

void leaveBackgroundTask() {
  std::lock_guard guard(counterMutex);
  --counter;
}

bool backgroundTasksBusy() { return backgroundTaskCount() > 0; }

int backgroundTaskCount() {
  std::lock_guard guard(counterMutex);
  return counter;
}

void setClosing(bool closing) { closingFlag = closing; }

bool isClosing() { return closingFlag; }

bool shouldStop() {
  if (closingFlag || QCoreApplication::closingDown()) return true;
  const QThread* thread = QThread::currentThread();
  return thread != nullptr && thread->isInterruptionRequested();
}

void waitForBackgroundTasks() {
  setClosing(true);
  while (backgroundTasksBusy()) {
    if (QCoreApplication::instance() != nullptr) {
      // Pumping events lets a task that waits on a queued call to this thread finish and leave.
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents();
    }
    QThread::msleep(10);
  }
}

}  // namespace vardum::platform
