/*
 * Integration tests of stock changes and the warehouse locks that guard them, on the OpsTest
 * fixture. Each test starts with goods 100 holding quantity 10 and a basket row of quantity 3
 * pointing at it. Locks are taken into a TUnikat through zablokuj_magazyn or zablokuj_magazyny,
 * and zmien_stan_magazynu changes the stock inside the same transaction. odblokuj_magazyny undoes
 * that change and releases the lock. The cross-station tests open a second station and use the
 * sleepMs and terminating hooks to drive the wait for a held lock.
 */
#include "db/locks.h"
#include "db/stock.h"
#include "tests/db/integration/ops_fixture.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testops::OpsTest;

class StockOps : public OpsTest {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    towar(100, "Kawa", 10);
    // Basket row for goods 100 with quantity 3. Its id is the row whose stock the tests change.
    idWiersza = wiersz(1, "Kawa", 8, 3, "23", 0, 100);
  }
  long double stan() { return one("select ILOSC from MAGAZYN where ID = 100").toNumber(); }
  int idWiersza = 0;
};

// With multiplier -1 the row's quantity 3 comes off 10, leaving 7, and 3 is recorded against row S
// in MAGAZYN_IDENTF_DOK. The record is still there after czysc_magazyn_tmp because it is not
// empty.
TEST_F(StockOps, ChangeUnderTheWarehouseLockTakesTheQuantity) {
  Transaction tr = station().newTransaction(TxKind::Write);
  TUnikat blokada(station());
  ASSERT_TRUE(zablokuj_magazyny(station(), ctx, tr, {10}, blokada));
  EXPECT_TRUE(blokada.Antywny());
  ASSERT_TRUE(zmien_stan_magazynu(tr, 'S', idWiersza, -1));
  tr.commit();
  blokada.Zwolnij();
  czysc_magazyn_tmp(station());
  EXPECT_EQ(stan(), 7);
  EXPECT_EQ(one("select ILOSC from MAGAZYN_IDENTF_DOK where TYP_DOK = 'S' and ID_DOK_POZ = " +
                std::to_string(idWiersza))
                .toNumber(),
            3);
}

// The row written through tr before the lock survives odblokuj_magazyny, while the stock change
// made after locking is rolled back. The stock returns to 10 and no identification record remains.
TEST_F(StockOps, UnlockUndoesTheChangesSinceTheSavepointAndReleases) {
  Transaction tr = station().newTransaction(TxKind::Write);
  exec("update JXT_KOSZYK set NAZWA = 'przed' where ID = " + std::to_string(idWiersza));
  Statement before(tr, "update JXT_KOSZYK set OPERATOR = 'przed blokadą' where ID = :ID");
  before.setParam("ID", idWiersza);
  before.execute();
  TUnikat blokada(station());
  ASSERT_TRUE(zablokuj_magazyn(station(), ctx, tr, 10, blokada));
  ASSERT_TRUE(zmien_stan_magazynu(tr, 'S', idWiersza, -1));
  odblokuj_magazyny(station(), tr, blokada);
  EXPECT_FALSE(blokada.Antywny());
  tr.commit();
  EXPECT_EQ(stan(), 10);
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK"), 0);
  // What was written before the lock stays.
  EXPECT_EQ(one("select OPERATOR from JXT_KOSZYK").toString(), "przed blokadą");
}

// A failing update of MAGAZYN is reported as false, not thrown.
TEST_F(StockOps, FailedChangeAnswersFalse) {
  psuj("MAGAZYN", "update");
  Transaction tr = station().newTransaction(TxKind::Write);
  EXPECT_FALSE(zmien_stan_magazynu(tr, 'S', idWiersza, -1));
}

// A broken UNIKATY table makes locking fail at once. Zero sleeps shows that only a lock held
// elsewhere is waited for.
TEST_F(StockOps, LockFailureOtherThanAHeldLockIsNotRetried) {
  psuj("UNIKATY");
  int czekania = 0;
  Tdm1Hooks hooks;
  hooks.sleepMs = [&](int) { ++czekania; };
  auto stacja = openStation("11-11-11-11-11-11", hooks);
  Transaction tr = stacja->newTransaction(TxKind::Write);
  TUnikat blokada(*stacja);
  EXPECT_FALSE(zablokuj_magazyny(*stacja, ctx, tr, {10}, blokada));
  EXPECT_EQ(czekania, 0);
  EXPECT_FALSE(blokada.Antywny());
}

TEST_F(StockOps, CleanUpDropsEmptyRecords) {
  exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('S', 1, 100, 0)");
  exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('S', 2, 100, 1)");
  czysc_magazyn_tmp(station());
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK"), 1);
}

class CrossStationStock : public StockOps {};

// Warehouse 10 is held by the second station. The first sleep releases it, so the wait ends with
// both 20 and 10 taken, after at least one sleep.
TEST_F(CrossStationStock, WarehouseLockWaitsForTheOtherStation) {
  auto drugi = openStation();
  auto blokadaDrugiego = std::make_unique<TUnikat>(*drugi);
  ASSERT_TRUE(blokadaDrugiego->Dodaj(kBlokadaMagazynu, 10, 3, 0));

  // The first station waits; while it sleeps the other station finishes.
  int czekania = 0;
  Tdm1Hooks hooks;
  hooks.sleepMs = [&](int) {
    ++czekania;
    if (blokadaDrugiego) blokadaDrugiego->Zwolnij();
  };
  auto pierwszy = openStation("11-11-11-11-11-11", hooks);
  Transaction tr = pierwszy->newTransaction(TxKind::Write);
  TUnikat blokada(*pierwszy);
  ASSERT_TRUE(zablokuj_magazyny(*pierwszy, ctx, tr, {20, 10}, blokada));
  EXPECT_GE(czekania, 1);
  // Now the other station is the one refused, and learns who holds it.
  EXPECT_FALSE(blokadaDrugiego->Dodaj(kBlokadaMagazynu, 10, 3, 0));
  EXPECT_FALSE(blokadaDrugiego->Dodaj(kBlokadaMagazynu, 20, 3, 0));
  odblokuj_magazyny(*pierwszy, tr, blokada);
  EXPECT_TRUE(blokadaDrugiego->Dodaj(kBlokadaMagazynu, 10, 3, 0));
}

TEST_F(CrossStationStock, ClosingProgramEndsTheWaitWithoutLocks) {
  auto drugi = openStation();
  TUnikat blokadaDrugiego(*drugi);
  ASSERT_TRUE(blokadaDrugiego.Dodaj(kBlokadaMagazynu, 10, 3, 0));

  bool zamykanie = false;
  Tdm1Hooks hooks;
  // The first sleep marks the program as closing, and terminating then ends the wait with failure.
  hooks.sleepMs = [&](int) { zamykanie = true; };
  hooks.terminating = [&] { return zamykanie; };
  auto pierwszy = openStation("11-11-11-11-11-11", hooks);
  Transaction tr = pierwszy->newTransaction(TxKind::Write);
  TUnikat blokada(*pierwszy);
  // Warehouse 5 is free and taken first; the refusal of 10 must not keep it.
  EXPECT_FALSE(zablokuj_magazyny(*pierwszy, ctx, tr, {10, 5}, blokada));
  EXPECT_FALSE(blokada.Antywny());
  // The other station can now take warehouse 5, proving that the failed call released it.
  TUnikat trzeci(*drugi);
  EXPECT_TRUE(trzeci.Dodaj(kBlokadaMagazynu, 5, 3, 0));
}

}  // namespace
}  // namespace vardum::db
