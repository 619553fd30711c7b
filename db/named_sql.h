#pragma once

// One SQL statement the program runs, with what runs it: each library lists
// its statements so that the statement check prepares the very texts the
// program runs against the schema.

#include <string>
#include <vector>

namespace vardum::db {

struct NazwaneSql {
  std::string nazwa;
  std::string tekst;
};

using ListaSql = std::vector<NazwaneSql>;

}  // namespace vardum::db
