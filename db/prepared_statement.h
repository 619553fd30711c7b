#pragma once

// A statement prepared on one attachment, with the descriptions of its
// parameters and result columns, and the cache that keeps such statements
// per attachment for reuse. Preparing costs the engine a parse and compile
// (and a server round trip): a statement text that runs again on the same
// attachment executes the handle prepared the first time. A prepared handle
// may run in any transaction of its attachment.
//
// Internal to the database layer: Statement takes a prepared statement from
// its connection's cache and gives it back when it is done with it.

#include <ibase.h>

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vardum::db {

// What the database declares for one parameter or column.
struct ColumnInfo {
  std::string name;   // column alias (upper-case as the server reports it) or parameter name
  short sqlType = 0;  // SQL_VARYING, SQL_LONG, ... without the nullable bit
  short subType = 0;  // blob subtype (1 = text) or numeric subtype
  short scale = 0;    // negative for NUMERIC/DECIMAL
  short length = 0;   // bytes; characters for WIN1250 text
  bool nullable = true;
  bool isDateTime() const;  // date, time or timestamp
  bool isText() const;      // char or varchar
};

// An XSQLDA with its data buffers.
struct Sqlda {
  std::vector<char> mem;
  std::vector<std::vector<char>> data;
  std::vector<short> ind;

  explicit Sqlda(int n) { resize(n); }
  XSQLDA* da() { return reinterpret_cast<XSQLDA*>(mem.data()); }
  void resize(int n);
  // Buffers for every variable at its described type.
  void allocate();
};

struct PreparedStatement {
  isc_stmt_handle handle = 0;
  unsigned generation = 0;  // of the attachment it was prepared on
  int stmtType = 0;
  std::unique_ptr<Sqlda> in;
  std::unique_ptr<Sqlda> out;
  std::vector<ColumnInfo> params;
  std::vector<ColumnInfo> columns;
};

// Prepared statements of one attachment by their text (as sent to the
// server), the least recently used dropped beyond `capacity`. A statement
// taken out belongs to its taker alone until it is given back; two takers of
// one text at the same time each get a handle of their own. Thread-safe.
class StatementCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 128;
  explicit StatementCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A statement of `text` prepared on the attachment of `generation`;
  // nothing when none is kept.
  std::unique_ptr<PreparedStatement> take(const std::string& text, unsigned generation);
  // Keeps `p` for the next taker of `text`. A statement of an older
  // attachment is forgotten (its handle died with the attachment); one
  // pushed out by the capacity is freed.
  void give(const std::string& text, std::unique_ptr<PreparedStatement> p, unsigned generation);
  // Frees every kept statement; called while the attachment is still open,
  // before it is closed (and with it every handle it gave).
  void clear() noexcept;
  std::size_t size() const;

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<PreparedStatement> p;
  };
  static void free(PreparedStatement& p) noexcept;

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<Entry> lru_;  // most recently given first
  std::unordered_multimap<std::string, std::list<Entry>::iterator> byText_;
};

}  // namespace vardum::db
