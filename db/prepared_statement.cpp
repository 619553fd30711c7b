/*
 * Wraps Firebird's XSQLDA descriptors and a cache of prepared statement handles. Sqlda::resize
 * sizes the descriptor for n columns. Once sqld and each sqllen are set, allocate gives every
 * column its own buffer and null indicator. StatementCache keeps idle prepared statements keyed by
 * SQL text in least-recently-used order. It hands out only those of the current generation and
 * drops the oldest handle once capacity is exceeded.
 */
#include "db/prepared_statement.h"

#include <algorithm>

namespace vardum::db {

namespace {
bool isTextType(short t) { return t == SQL_TEXT || t == SQL_VARYING; }
}  // namespace

bool ColumnInfo::isDateTime() const {
  return sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIME || sqlType == SQL_TIMESTAMP;
}
bool ColumnInfo::isText() const { return isTextType(sqlType); }

void Sqlda::resize(int n) {
  // Zeroed memory of XSQLDA_LENGTH(n) bytes holds the header and n column slots.
  mem.assign(XSQLDA_LENGTH(n), 0);
  da()->version = SQLDA_VERSION1;
  da()->sqln = static_cast<ISC_SHORT>(n);
}

void Sqlda::allocate() {
  const int n = da()->sqld;
  data.assign(static_cast<std::size_t>(n), {});
  ind.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = da()->sqlvar[i];
    // Two extra bytes cover the length prefix of a VARYING column, and every buffer has at least
    // 16 bytes, so a 4-byte integer column still gets 16.
    std::size_t len = static_cast<std::size_t>(v.sqllen) + 2;
    data[static_cast<std::size_t>(i)].assign(std::max<std::size_t>(len, 16), 0);
    // These pointers into data and ind stay valid only until the next allocate reassigns the
    // vectors.
    v.sqldata = data[static_cast<std::size_t>(i)].data();
    v.sqlind = &ind[static_cast<std::size_t>(i)];
  }
}

StatementCache::~StatementCache() { clear(); }

void StatementCache::free(PreparedStatement& p) noexcept {
  if (p.handle == 0) return;
  ISC_STATUS_ARRAY st;
  isc_dsql_free_statement(st, &p.handle, DSQL_drop);  // errors: the attachment is gone
  p.handle = 0;
}

std::unique_ptr<PreparedStatement> StatementCache::take(const std::string& text, unsigned generation) {
  std::lock_guard<std::mutex> g(mutex_);
  auto [from, to] = byText_.equal_range(text);
  for (auto it = from; it != to; ++it) {
    auto entry = it->second;
    // A statement of another generation is skipped and stays in the cache.
    if (entry->p->generation != generation) continue;
    std::unique_ptr<PreparedStatement> p = std::move(entry->p);
    lru_.erase(entry);
    byText_.erase(it);
    return p;
  }
  return nullptr;
}

void StatementCache::give(const std::string& text, std::unique_ptr<PreparedStatement> p,
                          unsigned generation) {
  if (!p) return;
  if (p->generation != generation || p->handle == 0) return;  // died with its attachment
  std::unique_ptr<PreparedStatement> evicted;
  {
    std::lock_guard<std::mutex> g(mutex_);
    lru_.push_front(Entry{text, std::move(p)});
    byText_.emplace(text, lru_.begin());
    // The new entry sits at the front, so the back is the least recently given; its index entry is
    // found among those with the same text by comparing iterators.
    if (lru_.size() > capacity_) {
      auto last = std::prev(lru_.end());
      auto [from, to] = byText_.equal_range(last->text);
      for (auto it = from; it != to; ++it)
        if (it->second == last) {
          byText_.erase(it);
          break;
        }
      evicted = std::move(last->p);
      lru_.erase(last);
    }
  }
  // The handle is freed after the mutex is released, so the server call runs without holding the
  // lock.
  if (evicted) free(*evicted);
}

void StatementCache::clear() noexcept {
  std::list<Entry> all;
  {
    std::lock_guard<std::mutex> g(mutex_);
    all.swap(lru_);
    byText_.clear();
  }
  // As in give, handles are dropped outside the lock.
  for (Entry& e : all) free(*e.p);
}

std::size_t StatementCache::size() const {
  std::lock_guard<std::mutex> g(mutex_);
  return lru_.size();
}

}  // namespace vardum::db
