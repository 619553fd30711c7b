#pragma once

// A step of a load station (one transaction of the station's operations)
// tried again when it met a conflict with another station's transaction:
// a lock conflict, an update conflict or a deadlock, as a real station's
// operator would simply touch the button again. The operations report
// their failures as messages for the operator; the conflict is told by the
// codes of the server error behind the message (db::DbErrorWatch).

#include <functional>
#include <string>

namespace vardum::load {

// One try: done, or failed with the operator's message.
struct Attempt {
  bool ok = false;
  std::string message;
};

struct StepResult {
  bool ok = false;
  int retries = 0;      // tries after the first, each after a conflict
  std::string message;  // why the step failed
};

// Runs `attempt`, and again after each conflict up to `maxRetries` times;
// `beforeRetry` (given the number of the retry) runs before each new try.
// Any other failure, also a database error the attempt lets through (a lost
// connection included), ends the step at once with its message.
StepResult retryOnConflict(int maxRetries, const std::function<Attempt()>& attempt,
                           const std::function<void(int)>& beforeRetry = {});

}  // namespace vardum::load
