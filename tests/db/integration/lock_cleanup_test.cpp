#include "db/locks.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace vardum::db {
namespace {

// Turns a hang into a failure: when the guarded block has not finished after
// `seconds`, the running request of every watched station is cancelled (the
// waiting call then fails) and the guard reports that it fired; when even
// that does not free the block, the test process ends.
class HangGuard {
 public:
  HangGuard(std::vector<TDM1*> watched, int seconds) : watched_(std::move(watched)) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> l(m_);
      if (cv_.wait_for(l, std::chrono::seconds(seconds), [this] { return done_; })) return;
      fired_ = true;
      for (TDM1* dm : watched_) {
        ISC_STATUS_ARRAY st;
        fb_cancel_operation(st, dm->connection().handle(), fb_cancel_raise);
      }
      if (cv_.wait_for(l, std::chrono::seconds(seconds), [this] { return done_; })) return;
      std::fprintf(stderr, "HangGuard: still hanging after the cancel\n");
      std::_Exit(3);
    });
  }
  ~HangGuard() { finish(); }
  // Ends the watch; true when the block hung.
  bool finish() {
    {
      std::lock_guard<std::mutex> l(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::vector<TDM1*> watched_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

class CrossStationLockCleanup : public testing::DatabaseTest {};

// Four stations take and release tables and the warehouse lock as the sales
// windows do, each release running the clean-up: no lock attempt fails with
// an error (the holder record being deleted by another station's clean-up
// while it is written), nothing hangs, and afterwards nothing holds a key.
TEST_F(CrossStationLockCleanup, ManyStationsTakingAndReleasing) {
  std::vector<std::unique_ptr<TDM1>> st;
  std::vector<TDM1*> w;
  for (int i = 0; i < 4; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "LD-%02d", i);
    st.push_back(openStation(id));
    w.push_back(st.back().get());
  }
  HangGuard guard(w, 60);
  std::vector<std::thread> th;
  std::atomic<int> refused{0};
  for (int i = 0; i < 4; ++i)
    th.emplace_back([&, i] {
      for (int c = 0; c < 400; ++c) try {
          TUnikat table(*st[i]);
          if (!table.Dodaj("JXTsp_BAR1", 201 + (i + c) % 2, 1, 0)) {
            ++refused;
            continue;
          }
          TUnikat mag(*st[i]);
          if (!mag.Dodaj("MAG_SPIS", 1, 1, 0)) ++refused;
        } catch (const DbError& e) {
          ADD_FAILURE() << "station " << i << ": " << e.what();
        }
    });
  for (auto& t : th) t.join();
  EXPECT_GT(refused.load(), 0);  // the stations did meet
  EXPECT_FALSE(guard.finish());
  Value n;
  ASSERT_TRUE(station().oneValue("select count(*) from UNIKATY", "", {}, n));
  EXPECT_EQ(n.toInt(), 0);  // no committed row
  TUnikat after(station());
  EXPECT_TRUE(after.Dodaj("MAG_SPIS", 1, 1, 0));
  EXPECT_TRUE(after.Dodaj("JXTsp_BAR1", 201, 1, 0));
  EXPECT_TRUE(after.Dodaj("JXTsp_BAR1", 202, 1, 0));
}

}  // namespace
}  // namespace vardum::db
