#pragma once

// Named parameters ":NAME" in SQL text. Firebird's client interface knows only
// positional "?" markers, so the text is rewritten before it is prepared.

#include <string>
#include <string_view>
#include <vector>

namespace vardum::db {

struct ParsedSql {
  // The text with every ":NAME" outside string literals, quoted identifiers
  // and comments replaced by "?".
  std::string sql;
  // The upper-case name of each marker in order; a name used twice appears
  // twice (both markers take the one value bound to it).
  std::vector<std::string> markers;
  // Distinct names in order of first use.
  std::vector<std::string> names;
};

ParsedSql parseNamedParams(std::string_view sql);

}  // namespace vardum::db
