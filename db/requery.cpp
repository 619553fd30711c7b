#include "db/requery.h"

#include <algorithm>
#include <optional>

namespace vardum::db {

namespace {

bool numeric(const Value& v) { return v.kind() == Value::Kind::Int || v.kind() == Value::Kind::Number; }

bool sameKey(const Value& a, const Value& b) {
  if (numeric(a) && numeric(b)) return a.toNumber() == b.toNumber();
  return a == b;
}

void requery(Query& q, std::string_view keyField, const std::optional<Value>& key) {
  const int recNo = q.active() ? q.recNo() : 0;
  q.close();
  q.open();
  if (q.isEmpty()) return;
  if (key && !key->isNull() && q.fieldIndex(keyField) >= 0) {
    const auto col = static_cast<std::size_t>(q.fieldIndex(keyField));
    const auto& rows = q.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (sameKey(rows[i][col], *key)) {
        q.moveTo(static_cast<int>(i) + 1);
        return;
      }
  }
  q.moveTo(std::clamp(recNo, 1, q.recordCount()));
}

}  // namespace

void RequeryKeepingPosition(Query& q, std::string_view keyField) {
  std::optional<Value> key;
  if (q.active() && !q.isEmpty() && q.fieldIndex(keyField) >= 0) key = q.field(keyField);
  requery(q, keyField, key);
}

void RequeryKeepingPosition(Query& q, std::string_view keyField, const Value& key) {
  requery(q, keyField, key);
}

}  // namespace vardum::db
