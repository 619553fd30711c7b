// A load station's step that meets a real lock conflict with another
// attachment is tried again, a bounded number of times; any other error
// stops the cycle at once with its step and message. The other transaction
// is ended from the retry hook, so nothing here depends on timing.
#include "db/transaction.h"
#include "sales/settlement.h"
#include "tests/sales/integration/sales_fixture.h"
#include "tools/load/load_checks.h"
#include "tools/load/load_station.h"

#include <gtest/gtest.h>

#include <optional>

namespace vardum::load {
namespace {

constexpr int kStolik = 201;
constexpr int kPiwo = 0;  // item 0: the demo beer, goods with stock

class LoadStationRetry : public sales::testing::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    stacja_.emplace(database().params(), "LD-TEST-01", 1, 1);
    std::string why;
    ASSERT_TRUE(stacja_->ready(why)) << why;
    inna_ = openStation("LD-OTHER");
  }
  // Another attachment holds the beer's stock row in an open transaction.
  void zablokujStan() {
    blokujaca_.emplace(inna_->newTransaction(db::TxKind::Write));
    db::Statement st(*blokujaca_, "update MAGAZYN set ILOSC = ILOSC where ID = 5");
    st.execute();
  }
  int paragony() { return liczba("select count(*) from DET_NAG where KOMPUTER = 'LD-TEST-01'"); }
  int wKoszyku() { return liczba("select count(*) from JXT_KOSZYK where STOLIK = 201"); }

  std::optional<LoadStation> stacja_;
  std::unique_ptr<db::TDM1> inna_;
  std::optional<db::Transaction> blokujaca_;
};

TEST_F(LoadStationRetry, ConflictIsTriedAgainUntilTheOtherTransactionEnds) {
  zablokujStan();
  std::vector<int> powtorzenia;
  stacja_->setBeforeRetry([&](int n) {
    powtorzenia.push_back(n);
    if (n == 2) blokujaca_->rollback();
  });

  const CycleResult r = stacja_->cycle(kStolik, {kPiwo}, 5);

  EXPECT_TRUE(r.ok) << r.step << ": " << r.message;
  EXPECT_EQ(powtorzenia, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.conflictRetries, 2);
  EXPECT_EQ(r.settledItems, 1);
  EXPECT_EQ(paragony(), 1);
  EXPECT_EQ(wKoszyku(), 0);
}

TEST_F(LoadStationRetry, ConflictThatStaysStopsTheCycleAfterTheRetries) {
  zablokujStan();
  int powtorzen = 0;
  stacja_->setBeforeRetry([&](int) { ++powtorzen; });

  const CycleResult r = stacja_->cycle(kStolik, {1, kPiwo}, 3);

  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.step, "adding item 0");
  EXPECT_NE(r.message.find("still there after 3 retries"), std::string::npos) << r.message;
  EXPECT_EQ(powtorzen, 3);
  EXPECT_EQ(r.conflictRetries, 3);
  // The service added before stays on the bill; nothing settled.
  EXPECT_EQ(r.leftItems, 1);
  EXPECT_EQ(r.settledItems, 0);
  EXPECT_EQ(wKoszyku(), 1);
  EXPECT_EQ(paragony(), 0);
  // The table's lock went with the cycle: the next one, conflict gone, settles.
  blokujaca_->rollback();
  EXPECT_TRUE(stacja_->cycle(kStolik, {kPiwo}, 0).ok);
}

TEST_F(LoadStationRetry, OtherErrorIsReportedWithItsStepAndNotTriedAgain) {
  database().execAsOwner("create exception E_LOAD_TEST 'zapis paragonu wstrzymany'");
  database().execAsOwner(
      "create trigger T_LOAD_TEST for DET_NAG before insert as begin exception E_LOAD_TEST; end");
  int powtorzen = 0;
  stacja_->setBeforeRetry([&](int) { ++powtorzen; });

  const CycleResult r = stacja_->cycle(kStolik, {1}, 5);

  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.step, "settling table 201");
  EXPECT_EQ(r.message, sales::komunikaty_paragonu::kBladNaglowka);
  EXPECT_EQ(powtorzen, 0);
  EXPECT_EQ(r.conflictRetries, 0);
  EXPECT_EQ(r.leftItems, 1);
  EXPECT_EQ(wKoszyku(), 1);
  EXPECT_EQ(paragony(), 0);
}

TEST_F(LoadStationRetry, ChecksAcceptTheBillOfAFailedStationSettledByAnother) {
  // Station 1 cannot write receipts; its bill stays on the shared table and
  // station 2, settling that table, takes it onto its receipt.
  database().execAsOwner("create exception E_LOAD_TEST 'zapis paragonu wstrzymany'");
  database().execAsOwner(
      "create trigger T_LOAD_TEST for DET_NAG before insert as begin if (new.KOMPUTER = 'LD-TEST-01') "
      "then exception E_LOAD_TEST; end");
  ASSERT_FALSE(stacja_->cycle(kStolik, {1}, 0).ok);
  LoadStation druga(database().params(), "LD-TEST-02", 2, 1);
  ASSERT_TRUE(druga.cycle(kStolik, {2}, 0).ok);

  EXPECT_TRUE(checkRun(station(), "LD-TEST-", {2}, {1}).faults.empty());
  // Without knowing the failed bill, its item is a line nobody added.
  EXPECT_EQ(checkRun(station(), "LD-TEST-", {2}).faults, std::vector<std::string>{"unknown line at 101 gr"});
}

}  // namespace
}  // namespace vardum::load
