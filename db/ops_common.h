#pragma once

// Small helpers shared by the implementation files of the shared operations.

#include "db/db_error.h"
#include "db/statement.h"

#include <exception>
#include <string>
#include <string_view>

namespace vardum::db::detail {

// Inside a catch block: rethrows the current exception when it is a lost
// connection, which no operation may swallow.
inline void rethrowIfConnectionLost(const std::exception& e) {
  if (const auto* d = dynamic_cast<const DbError*>(&e); d && d->isConnectionLost()) throw;
}

inline std::string letter(char c) { return std::string(1, c); }

// Runs an insert whose one result column is the new row's ID; 0 when no row
// came back.
inline int wstawIZwrocId(Statement& st) {
  st.execute();
  const int id = st.eof() ? 0 : st.field(std::size_t{0}).toInt();
  st.close();
  return id;
}

}  // namespace vardum::db::detail
