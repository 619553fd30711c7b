/*
 * FakeQuery imitates a buffered query whose reopening reads whatever fetch holds at that moment.
 * The table checks where RequeryKeepingPosition leaves the current row. It returns to the row with
 * the same ID if one exists; otherwise it stays at the same row number, or the last row if there
 * are fewer rows, or 0 if there are none.
 */
#include "util/requery.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vardum::util {
namespace {

// Enough of a buffered query: one key column "ID"; `fetch` holds the rows the
// next open() reads.
class FakeQuery {
 public:
  // Changing fetch after open() alters only what the next reopen reads, which is how a test
  // simulates new data.
  std::vector<int> fetch;
  void open() {
    rows_ = fetch;
    pos_ = 0;
    eof_ = rows_.empty();
    active_ = true;
  }
  void close() { active_ = false; }
  bool active() const { return active_; }
  bool isEmpty() const { return rows_.empty(); }
  int recordCount() const { return static_cast<int>(rows_.size()); }
  // Row numbers are 1-based, and 0 means the query has no rows.
  int recNo() const { return rows_.empty() ? 0 : pos_ + 1; }
  // Takes a 1-based number, like recNo.
  bool moveTo(int n) {
    if (rows_.empty()) return false;
    pos_ = n - 1;
    return true;
  }
  void first() {
    pos_ = 0;
    eof_ = rows_.empty();
  }
  bool eof() const { return eof_; }
  int fieldIndex(std::string_view name) const { return name == "ID" ? 0 : -1; }
  // The name is ignored: the value is always the current row's ID, because fieldIndex resolves
  // only "ID".
  int field(std::string_view) const { return rows_[static_cast<std::size_t>(pos_)]; }

  void next() {
    if (pos_ + 1 < recordCount()) {
      ++pos_;
    } else {
      eof_ = true;
    }
  }

 private:
  std::vector<int> rows_;
  int pos_ = 0;
  bool eof_ = true;
  bool active_ = false;
};

struct RequeryCase {
  std::vector<int> before;
  int at;  // 1-based row before
  std::vector<int> after;
  int expectedRow;
};

void PrintTo(const RequeryCase& c, std::ostream* os) { *os << "row " << c.at << " -> " << c.expectedRow; }

class RequeryTest : public ::testing::TestWithParam<RequeryCase> {};

TEST_P(RequeryTest, KeepsPosition) {
  const auto& c = GetParam();
  FakeQuery q;
  q.fetch = c.before;
  q.open();
  q.moveTo(c.at);
  q.fetch = c.after;
  RequeryKeepingPosition(q);
  EXPECT_EQ(q.recNo(), c.expectedRow);
}

// In the first case, ID 20 was row 2; after 5 is added in front it is row 3. In the third case,
// row 3 is asked for but only one row is left, so the result is row 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RequeryTest,
    ::testing::Values(RequeryCase{{10, 20, 30}, 2, {5, 10, 20, 30}, 3},  // same key moved down
                      RequeryCase{{10, 20, 30}, 2, {10, 30, 40}, 2},     // key gone: same row
                      RequeryCase{{10, 20, 30}, 3, {10}, 1},             // fewer rows: last
                      RequeryCase{{10, 20, 30}, 2, {}, 0}));

}  // namespace
}  // namespace vardum::util
