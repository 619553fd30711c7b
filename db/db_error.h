#pragma once

// The one error type of the database layer. It classifies itself from the
// Firebird status vector, so that the rules of the program become one switch:
// a lost connection ends the program, a lock conflict may be retried,
// anything else rolls back and is shown as one message.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::db {

enum class DbErrorKind {
  ConnectionLost,  // the attachment is gone: network failure, server shut down, attachment ended
  LockConflict,    // lock conflict, update conflict, deadlock (another transaction holds the row)
  DuplicateKey,    // unique or primary key violation
  Constraint,      // foreign key, check, not null
  Other,           // everything else, also errors of this layer itself
};

class DbError : public std::runtime_error {
 public:
  DbError(DbErrorKind kind, const std::string& message, long sqlCode = 0, long gdsCode = 0);

  // Builds the error from a Firebird status vector (ISC_STATUS*): the
  // interpreted text of every entry joined by "\n", the SQL code and the first
  // GDS code, and the kind. `context` (for example the SQL text's start) is not
  // added to the message; it is available separately for logs.
  static DbError fromStatus(const std::intptr_t* status, std::string_view context = {});

  DbErrorKind kind() const { return kind_; }
  long sqlCode() const { return sqlCode_; }
  long gdsCode() const { return gdsCode_; }
  // Every GDS code of the status vector, in order (empty for errors of this
  // layer itself). Decisions about an error read these, never its text.
  const std::vector<long>& gdsCodes() const { return gdsCodes_; }
  // The same error (kind and codes) with another text, for callers that add
  // where it happened.
  DbError withMessage(const std::string& message) const;
  const std::string& context() const { return context_; }

  bool isConnectionLost() const { return kind_ == DbErrorKind::ConnectionLost; }
  // A conflict with another transaction that goes away when the other ends:
  // what lock retries wait for.
  bool isRetryableConflict() const {
    return kind_ == DbErrorKind::LockConflict || kind_ == DbErrorKind::DuplicateKey;
  }

 private:
  DbErrorKind kind_;
  long sqlCode_;
  long gdsCode_;
  std::vector<long> gdsCodes_;
  std::string context_;
};

// Classifies a list of GDS codes (as found in a status vector); exposed for tests.
DbErrorKind classifyGdsCodes(const long* codes, std::size_t count);

// Raised by a background thread's transaction request when the program is
// closing: the thread ends its work quietly.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace vardum::db
