/*
 * A thread-local pointer tracks the innermost watch: construction pushes it, destruction restores
 * the outer one, and noteServerError writes only there.
 */
#include "db/error_watch.h"

namespace vardum::db {

namespace {
thread_local DbErrorWatch* tlsWatch = nullptr;
}  // namespace

DbErrorWatch::DbErrorWatch() : outer_(tlsWatch) { tlsWatch = this; }

DbErrorWatch::~DbErrorWatch() { tlsWatch = outer_; }

void noteServerError(const DbError& e) {
  if (tlsWatch) tlsWatch->last_ = e;
}

}  // namespace vardum::db
