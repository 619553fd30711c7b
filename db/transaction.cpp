/*
 * Owns one Firebird transaction handle on a Connection. The connection's generation is recorded at
 * start; once it changes, the handle is stale and is dropped without a server call. start is lazy
 * and does nothing while a live handle exists, and commit and rollback report the end to the
 * connection. The destructor commits read-only transactions and rolls back the rest, swallowing
 * their errors.
 */
#include "db/transaction.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/statement_wire.h"

#include <string>
#include <utility>

namespace vardum::db {

namespace {

// The one place where kinds become Firebird transaction parameters.
std::string tpbFor(TxKind kind) {
  std::string t{static_cast<char>(isc_tpb_version3)};
  auto add = [&t](int item) { t += static_cast<char>(item); };
  switch (kind) {
    case TxKind::Write:
      // Write and ReadOnly use read committed with record versions and nowait, so a lock conflict
      // fails at once instead of waiting.
      add(isc_tpb_read_committed), add(isc_tpb_rec_version), add(isc_tpb_nowait);
      break;
    case TxKind::Concurrency:
      add(isc_tpb_concurrency), add(isc_tpb_nowait);
      break;
    case TxKind::ReadConsistency:
      add(isc_tpb_read), add(isc_tpb_consistency);
      break;
    case TxKind::WriteConsistency:
      add(isc_tpb_write), add(isc_tpb_consistency);
      break;
    case TxKind::ReadOnly:
      add(isc_tpb_read), add(isc_tpb_read_committed), add(isc_tpb_rec_version), add(isc_tpb_nowait);
      break;
  }
  return t;
}

}  // namespace

TxKind txKindFromInt(int kind) {
  // Only 0 to 4 are accepted; within that range the number is cast straight to TxKind.
  if (kind < 0 || kind > 4)
    throw DbError(DbErrorKind::Other, "Nieznany rodzaj transakcji: " + std::to_string(kind));
  return static_cast<TxKind>(kind);
}

Transaction::Transaction(Connection& conn, TxKind kind, bool startNow) : conn_(&conn), kind_(kind) {
  if (startNow) start();
}

Transaction::~Transaction() { finish(); }

// The source's handle becomes 0, so its destructor ends nothing.
Transaction::Transaction(Transaction&& other) noexcept
    : conn_(other.conn_),
      kind_(other.kind_),
      handle_(std::exchange(other.handle_, 0)),
      generation_(other.generation_) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    // The transaction held before is ended first, as the destructor would end it.
    finish();
    conn_ = other.conn_;
    kind_ = other.kind_;
    handle_ = std::exchange(other.handle_, 0);
    generation_ = other.generation_;
  }
  return *this;
}

bool Transaction::stale() const { return generation_ != conn_->generation(); }

void Transaction::start() {
  if (handle_ != 0 && !stale()) return;
  // A stale handle is forgotten, not ended, because its attachment is gone.
  handle_ = 0;
  if (!conn_->isOpen()) throw DbError(DbErrorKind::ConnectionLost, "Brak połączenia z bazą danych.");
  const std::string tpb = tpbFor(kind_);
  ISC_STATUS_ARRAY st;
  if (isc_start_transaction(st, &handle_, 1, conn_->handle(), static_cast<unsigned short>(tpb.size()),
                            tpb.data())) {
    handle_ = 0;
    throw DbError::fromStatus(st, "start transaction");
  }
  // The generation is recorded only after a successful start.
  generation_ = conn_->generation();
  conn_->txStarted(handle_);
}

void Transaction::release() noexcept {
  if (handle_ != 0 && !stale()) conn_->txEnded(handle_);
  handle_ = 0;
}

void Transaction::commit() {
  if (handle_ == 0) return;
  if (stale()) {
    handle_ = 0;
    throw DbError(DbErrorKind::ConnectionLost, "Połączenie z bazą danych zostało zamknięte.");
  }
  ISC_STATUS_ARRAY st;
  // A copy of the handle is passed, so on failure handle_ still holds the transaction and the
  // destructor later rolls it back.
  isc_tr_handle h = handle_;
  if (isc_commit_transaction(st, &h)) throw DbError::fromStatus(st, "commit");
  release();
}

void Transaction::rollback() {
  if (handle_ == 0) return;
  if (stale()) {  // rolled back when the attachment was closed
    handle_ = 0;
    return;
  }
  ISC_STATUS_ARRAY st;
  isc_tr_handle h = handle_;
  if (isc_rollback_transaction(st, &h)) {
    DbError e = DbError::fromStatus(st, "rollback");
    // Only a lost connection frees the handle here; any other failure throws with handle_ kept.
    if (e.isConnectionLost()) {
      // The server ended the transaction with the attachment; free the handle.
      ISC_STATUS_ARRAY st2;
      fb_disconnect_transaction(st2, &h);
      release();
    }
    throw e;
  }
  release();
}

void Transaction::commitRetaining() {
  if (handle_ == 0 || stale()) throw DbError(DbErrorKind::Other, "Transakcja nie jest aktywna.");
  ISC_STATUS_ARRAY st;
  // The handle stays open after a retaining commit, so nothing is released.
  if (isc_commit_retaining(st, &handle_)) throw DbError::fromStatus(st, "commit retaining");
}

void Transaction::rollbackRetaining() {
  if (handle_ == 0 || stale()) throw DbError(DbErrorKind::Other, "Transakcja nie jest aktywna.");
  ISC_STATUS_ARRAY st;
  if (isc_rollback_retaining(st, &handle_)) throw DbError::fromStatus(st, "rollback retaining");
}

void Transaction::finish() {
  if (handle_ == 0) return;
  if (stale()) {
    handle_ = 0;
    return;
  }
  // The destructor calls this, so no exception may escape; a read-only transaction whose commit
  // throws DbError is rolled back instead.
  try {
    if (kind_ == TxKind::ReadOnly) {
      try {
        commit();
        return;
      } catch (const DbError&) {
      }
    }
    rollback();
  } catch (...) {
    // Freed while the attachment is gone or the server refuses: drop the handle.
    if (handle_ != 0) {
      ISC_STATUS_ARRAY st;
      isc_tr_handle h = handle_;
      fb_disconnect_transaction(st, &h);
      release();
    }
  }
}

void Transaction::executeImmediate(std::string_view sql) {
  start();
  const std::string text = wire::toWire(sql);
  ISC_STATUS_ARRAY st;
  // The error text carries at most the first 200 characters of the statement.
  if (isc_dsql_execute_immediate(st, conn_->handle(), &handle_, 0, text.c_str(), SQL_DIALECT_V6, nullptr))
    throw DbError::fromStatus(st, sql.substr(0, 200));
}

}  // namespace vardum::db
