/*
 * Checks the process-wide background task count and closing flag. A guard, or an
 * enterBackgroundTask/leaveBackgroundTask pair, keeps backgroundTasksBusy() true.
 * waitForBackgroundTasks() returns with nothing busy. shouldStop() also answers a thread's own
 * interruption request.
 */
#include "platform/background_tasks.h"

#include <gtest/gtest.h>
#include <QThread>
#include <atomic>

namespace vardum::platform {
namespace {

TEST(BackgroundTasksTest, GuardCountsAndShutdownWaitsForThreads) {
  ASSERT_FALSE(backgroundTasksBusy());
  std::atomic<bool> sawStop{false};
  QThread* worker = QThread::create([&] {
    BackgroundTaskGuard task;
    while (!shouldStop()) QThread::msleep(1);
    sawStop = true;
  });
  enterBackgroundTask();  // counted before the thread starts, as the opener does
  worker->start();
  EXPECT_TRUE(backgroundTasksBusy());
  leaveBackgroundTask();

  waitForBackgroundTasks();  // sets the closing flag the worker waits for

  EXPECT_TRUE(isClosing());
  EXPECT_FALSE(backgroundTasksBusy());
  worker->wait();
  EXPECT_TRUE(sawStop);
  delete worker;
  // The closing flag is shared by the whole binary, so it is cleared here to let later tests run
  // as if the station were open.
  setClosing(false);
}

TEST(BackgroundTasksTest, InterruptedThreadIsToldToStop) {
  std::atomic<bool> stopped{false};
  QThread* worker = QThread::create([&] {
    while (!shouldStop()) QThread::msleep(1);
    stopped = true;
  });
  worker->start();
  worker->requestInterruption();
  worker->wait();
  EXPECT_TRUE(stopped);
  // An interruption stops only that thread; the shared closing flag stays false.
  EXPECT_FALSE(isClosing());
  delete worker;
}

}  // namespace
}  // namespace vardum::platform
