/*
 * Both forms forward to util::RequeryKeepingPosition, which holds the rule; nothing is added here.
 */
#include "db/requery.h"

#include "util/requery.h"

namespace vardum::db {

void RequeryKeepingPosition(Query& q, std::string_view keyField) {
  util::RequeryKeepingPosition(q, keyField);
}

void RequeryKeepingPosition(Query& q, std::string_view keyField, const Value& key) {
  util::RequeryKeepingPosition(q, keyField, key);
}

}  // namespace vardum::db
