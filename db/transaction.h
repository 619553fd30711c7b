#pragma once

// Transactions of the five kinds the program uses. The kind fixes the
// Firebird transaction parameters and the action taken when an active
// transaction object is destroyed.
//
//   kind | parameters                                   | when destroyed active
//   0    | read_committed, rec_version, nowait          | roll back
//   1    | concurrency, nowait                          | roll back
//   2    | read, consistency                            | roll back
//   3    | write, consistency                           | roll back
//   4    | read, read_committed, rec_version, nowait    | commit
//
// Look-ups normally use kind 4 and writing statements kind 0.

#include <ibase.h>

#include <string>
#include <string_view>

namespace vardum::db {

class Connection;

enum class TxKind : int {
  Write = 0,             // read_committed, rec_version, nowait
  Concurrency = 1,       // concurrency, nowait
  ReadConsistency = 2,   // read, consistency
  WriteConsistency = 3,  // write, consistency
  ReadOnly = 4,          // read, read_committed, rec_version, nowait; commits when destroyed
};

// Kind from its number 0..4; throws DbError for anything else.
TxKind txKindFromInt(int kind);

// Move-only. Not thread-safe: one transaction object belongs to one thread.
class Transaction {
 public:
  // Attaches to `conn` and starts the transaction when `start` is true.
  Transaction(Connection& conn, TxKind kind, bool start = true);
  // Applies the kind's default action when active; errors are ignored there.
  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void start();  // no-op when already active
  bool active() const { return handle_ != 0 && !stale(); }
  void commit();
  void rollback();
  void commitRetaining();
  void rollbackRetaining();
  // Ends an active transaction by the kind's default action (no-op when inactive).
  void finish();

  // Runs SQL without parameters or results in this transaction (starts it
  // when needed). Text is UTF-8.
  void executeImmediate(std::string_view sql);

  TxKind kind() const { return kind_; }
  Connection& connection() const { return *conn_; }
  isc_tr_handle* handle() { return &handle_; }

 private:
  void release() noexcept;
  // The attachment was closed since start(): the handle is dead.
  bool stale() const;

  Connection* conn_;
  TxKind kind_;
  isc_tr_handle handle_ = 0;
  unsigned generation_ = 0;  // of the attachment the transaction started on
};

}  // namespace vardum::db
