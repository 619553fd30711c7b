#pragma once

// Watches the server errors raised on this thread during a stretch of work,
// also those an operation catches and turns into a message for the operator.
// A caller that repeats work (the load tool's stations) asks afterwards
// whether the work failed on a conflict with another transaction, by the
// error's codes, never its text.

#include "db/db_error.h"

#include <optional>

namespace vardum::db {

class DbErrorWatch {
 public:
  DbErrorWatch();  // watches nest: the innermost one of the thread records
  ~DbErrorWatch();
  DbErrorWatch(const DbErrorWatch&) = delete;
  DbErrorWatch& operator=(const DbErrorWatch&) = delete;

  // The last server error raised while watching: what made the work give up.
  const std::optional<DbError>& last() const { return last_; }
  // That error was a lock conflict, an update conflict or a deadlock.
  bool endedOnLockConflict() const { return last_ && last_->kind() == DbErrorKind::LockConflict; }

 private:
  friend void noteServerError(const DbError& e);
  DbErrorWatch* outer_;
  std::optional<DbError> last_;
};

// Called for every error built from a server status (DbError::fromStatus).
void noteServerError(const DbError& e);

}  // namespace vardum::db
