#pragma once

// Process-wide count of running background tasks and the "closing" flag.
// Shutdown sets the flag and waits until the count is zero; the connection
// renewal skips while a task is running; background threads ask
// shouldStop() at their safe points.

namespace vardum::platform {

void enterBackgroundTask();
void leaveBackgroundTask();
// True while at least one background task is running.
bool backgroundTasksBusy();
int backgroundTaskCount();

void setClosing(bool closing);
bool isClosing();

// Stop test for background threads: the closing flag is set, the application
// is shutting down, or the current thread has been asked to stop.
bool shouldStop();

// Shutdown: sets the closing flag, then, while any background task runs,
// processes pending events (including queued cross-thread calls) and sleeps
// 10 ms.
void waitForBackgroundTasks();

// Counts a background task for the guard's lifetime.
class BackgroundTaskGuard {
 public:
  BackgroundTaskGuard() { enterBackgroundTask(); }
  ~BackgroundTaskGuard() { leaveBackgroundTask(); }
  BackgroundTaskGuard(const BackgroundTaskGuard&) = delete;
  BackgroundTaskGuard& operator=(const BackgroundTaskGuard&) = delete;
};

}  // namespace vardum::platform
