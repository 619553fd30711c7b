#pragma once

// Re-reading a buffered query while keeping the operator's place in it:
// screens re-read the database after every action, because other stations
// change the same rows.

#include "db/query.h"

#include <string_view>

namespace vardum::db {

// The rule lives in util/requery.h; these are its forms for db::Query.
//
// Remembers the current row's key (field `keyField`, when the query has it)
// and row number, closes and reopens the query, and moves to the row with
// that key; when it is gone, to the remembered row number, or to the last row
// when there are fewer rows now.
void RequeryKeepingPosition(Query& q, std::string_view keyField = "ID");

// The same, moving to the row whose `keyField` equals `key`.
void RequeryKeepingPosition(Query& q, std::string_view keyField, const Value& key);

}  // namespace vardum::db
