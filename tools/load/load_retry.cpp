/*
 * Runs one step, judges each failure as a conflict or not, and loops until success, a non-conflict
 * failure or the retry limit.
 */
#include "tools/load/load_retry.h"

#include "db/error_watch.h"

namespace vardum::load {

StepResult retryOnConflict(int maxRetries, const std::function<Attempt()>& attempt,
                           const std::function<void(int)>& beforeRetry) {
  for (int retry = 0;; ++retry) {
    Attempt a;
    bool conflict = false;
    {
      // A new watch is made for each try and ends before that try's result is judged.
      db::DbErrorWatch watch;
      try {
        a = attempt();
        // Failed with a message: the last server error behind it decides.
        conflict = !a.ok && watch.endedOnLockConflict();
      } catch (const db::DbError& e) {
        // A thrown DbError counts as a failed try; only its LockConflict kind leads to another
        // try.
        a = {false, e.what()};
        conflict = e.kind() == db::DbErrorKind::LockConflict;
      }
    }
    if (a.ok) return {true, retry, {}};
    if (a.message.empty()) a.message = "refused without a message";
    if (!conflict) return {false, retry, a.message};
    // retry counts the tries after the first, so maxRetries 5 allows up to 6 tries before this
    // message.
    if (retry == maxRetries)
      return {false, retry,
              a.message + " (a conflict with another transaction, still there after " +
                  std::to_string(maxRetries) + " retries)"};
    // The first retry passes 1.
    if (beforeRetry) beforeRetry(retry + 1);
  }
}

}  // namespace vardum::load
