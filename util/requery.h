#pragma once

// Requery keeping position: for any buffered query with active, open/close,
// recNo/moveTo, recordCount, isEmpty, first/next/eof, fieldIndex and field
// (db::Query).

#include <optional>
#include <string_view>
#include <type_traits>

namespace vardum::util {
namespace detail {

template <typename Query, typename Value>
void Requery(Query& query, std::string_view keyField, std::optional<Value> key) {
  const int recNo = query.active() ? query.recNo() : 0;
  query.close();
  query.open();
  if (key && query.fieldIndex(keyField) >= 0) {
    for (query.first(); !query.eof(); query.next()) {
      if (query.field(keyField) == *key) return;
    }
  }
  if (query.isEmpty()) return;
  query.moveTo(recNo < 1 ? 1 : (recNo > query.recordCount() ? query.recordCount() : recNo));
}

}  // namespace detail

// Re-opens the query and moves back to the row with the current row's key
// (`keyField`, "ID" by default); when that row is gone, to the remembered row
// number, or to the last row when there are fewer rows now. Without the key
// field only the row number is kept.
template <typename Query>
void RequeryKeepingPosition(Query& query, std::string_view keyField = "ID") {
  using Value = std::decay_t<decltype(query.field(keyField))>;
  std::optional<Value> key;
  if (query.active() && !query.isEmpty() && query.fieldIndex(keyField) >= 0) key = query.field(keyField);
  detail::Requery(query, keyField, std::move(key));
}

// The same, moving to the row whose key equals `key`.
template <typename Query, typename Value>
void RequeryKeepingPosition(Query& query, std::string_view keyField, const Value& key) {
  detail::Requery(query, keyField, std::optional<Value>(key));
}

}  // namespace vardum::util
