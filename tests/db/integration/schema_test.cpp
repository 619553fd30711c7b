// What the shared database does on its own: keys, totals and printable
// numbers filled by triggers, component rows going with their basket row,
// the stock procedure and the deposit records of a document.

#include "db/connection.h"
#include "db/statement.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <string>

namespace vardum::db {
namespace {

class SchemaTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Each test starts from warehouse 1 holding goods 10 (100), 11 (50) and 12 (20). The stock
    // assertions below count from these quantities.
    exec("insert into MAGAZYNY_SPIS (ID, NAZWA, FIRMA, TYP) values (1, 'Bar', 1, 'M')");
    exec(
        "insert into MAGAZYN (ID, MAGAZYN, NAZWA, GRUPA, ILOSC, VAT_SPRZ) values (10, 1, 'Piwo', 'C', 100, "
        "'23')");
    exec(
        "insert into MAGAZYN (ID, MAGAZYN, NAZWA, GRUPA, ILOSC, VAT_SPRZ) values (11, 1, 'Rum 40 ml', 'K', "
        "50, '23')");
    exec(
        "insert into MAGAZYN (ID, MAGAZYN, NAZWA, GRUPA, ILOSC, VAT_SPRZ) values (12, 1, 'Limonka', NULL, "
        "20, '5')");
  }

  // One value of a one-row query (0 when there is no row or it is null).
  long double number(const std::string& sql) {
    auto q = station().newQuery(TxKind::ReadOnly, sql);
    q.open();
    // An empty result gives 0, so a count or sum with no matching rows reads the same as a zero.
    return q.isEmpty() ? 0 : q.field(std::size_t{0}).toNumber();
  }
  std::string text(const std::string& sql) {
    auto q = station().newQuery(TxKind::ReadOnly, sql);
    q.open();
    return q.isEmpty() ? std::string() : q.field(std::size_t{0}).toString();
  }
  long double stock(int id) { return number("select ILOSC from MAGAZYN where ID = " + std::to_string(id)); }

  // Inserts a basket row and returns the id the database gave it.
  int addRow(const std::string& typ, int idMag, const std::string& ilosc) {
    // Each helper commits its own write transaction, so the returned id and whatever the triggers
    // did are visible to the read-only queries that follow.
    auto tr = station().newTransaction(TxKind::Write);
    Statement st(tr,
                 "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, CENA, TYP, ID_MAG, NAZWA, DATA_WPISU) "
                 "values ('BAR1', 5, " +
                     ilosc + ", 10, '" + typ + "', " + std::to_string(idMag) +
                     ", 'Pozycja', :DATA_WPISU) returning ID");
    // DATA_WPISU is bound as null so that the entry-time test can check that the database fills
    // it.
    st.setParam("DATA_WPISU", nullptr);
    st.execute();
    // The id comes from the returning clause; the insert itself supplies none.
    const int id = st.field(std::size_t{0}).toInt();
    tr.commit();
    return id;
  }
  int addComponent(int row, int idMag, const std::string& ilosc) {
    auto tr = station().newTransaction(TxKind::Write);
    Statement st(tr, "insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, ILOSC, VAT_SPRZ_OPIS) values (" +
                         std::to_string(row) + ", " + std::to_string(idMag) + ", " + ilosc +
                         ", '23') returning ID");
    st.execute();
    const int id = st.field(std::size_t{0}).toInt();
    tr.commit();
    return id;
  }
  void modify(const std::string& typ, int id) {
    // The document type and row id select what MAGAZYN_MODYFIKACJA works on. The tests use 'S' for
    // basket rows, 'T' for components and 'D' for receipt lines, and always pass -1 as the last
    // argument.
    exec("execute procedure MAGAZYN_MODYFIKACJA('" + typ + "', " + std::to_string(id) + ", -1)");
  }
};

TEST_F(SchemaTest, BasketRowGetsIdFromItsGeneratorAndEntryTime) {
  const int first = addRow("M", 10, "1");
  const int second = addRow("M", 10, "1");
  EXPECT_GT(first, 0);
  // Consecutive inserts take consecutive ids from JXT_KOSZYK_ID_GEN, and the generator's current
  // value equals the last id.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(number("select gen_id(JXT_KOSZYK_ID_GEN, 0) from rdb$database"), second);
  EXPECT_FALSE(text("select DATA_WPISU from JXT_KOSZYK where ID = " + std::to_string(first)).empty());
}

TEST_F(SchemaTest, StockFollowsTheBasketRow) {
  const int row = addRow("M", 10, "3");
  modify("S", row);
  // Quantity 3 takes 100 down to 97. The repeated call takes nothing, so the procedure keeps track
  // of what it has already taken for the row.
  EXPECT_EQ(stock(10), 97);
  modify("S", row);  // nothing changed: nothing taken twice
  EXPECT_EQ(stock(10), 97);

  exec("update JXT_KOSZYK set ILOSC = 5 where ID = " + std::to_string(row));
  modify("S", row);
  // Raising the row to 5 takes only the 2 more (97 to 95). Lowering it to 1 gives 4 back (99).
  // Each call applies the difference from the recorded amount.
  EXPECT_EQ(stock(10), 95);
  exec("update JXT_KOSZYK set ILOSC = 1 where ID = " + std::to_string(row));
  modify("S", row);
  EXPECT_EQ(stock(10), 99);

  exec("delete from JXT_KOSZYK where ID = " + std::to_string(row));
  modify("S", row);  // the line is gone: all it had taken comes back
  EXPECT_EQ(stock(10), 100);
  exec("execute procedure MAGAZYN_TMP_CZYSC");
  // After MAGAZYN_TMP_CZYSC no identification records remain.
  EXPECT_EQ(number("select count(*) from MAGAZYN_IDENTF_DOK"), 0);
}

TEST_F(SchemaTest, ServiceRowHoldsNoStockItsComponentsDo) {
  // Goods id 500 is not in the fixture's warehouse, so only the components move stock.
  const int row = addRow("U", 500, "2");
  const int rum = addComponent(row, 11, "1");
  const int lime = addComponent(row, 12, "0.5");
  modify("S", row);
  modify("T", rum);
  modify("T", lime);
  // Rum: component quantity 1 times row quantity 2 takes 2 (50 to 48). Lime: 0.5 times 2 takes 1
  // (20 to 19).
  EXPECT_EQ(stock(11), 48);  // component quantity times the row's quantity
  EXPECT_EQ(stock(12), 19);

  exec("update JXT_KOSZYK set ILOSC = 3 where ID = " + std::to_string(row));
  modify("T", rum);
  // At row quantity 3 the rum component needs 3, so one more is taken (47). Only the component's
  // own call picks up the change.
  EXPECT_EQ(stock(11), 47);

  // Deleting the basket row deletes its components; the procedure on their
  // ids then gives their goods back.
  exec("delete from JXT_KOSZYK where ID = " + std::to_string(row));
  EXPECT_EQ(number("select count(*) from JXT_KOSZYK_POW"), 0);
  modify("T", rum);
  modify("T", lime);
  EXPECT_EQ(stock(11), 50);
  EXPECT_EQ(stock(12), 20);
}

TEST_F(SchemaTest, IdentificationRecordsFollowTheReceiptLine) {
  const int row = addRow("M", 10, "2");
  modify("S", row);
  exec("insert into DET_POZ (ID, ID_NAG, TYP, ID_MAG, ILOSC) values (700, 1, 'M', 10, 2)");
  exec("update MAGAZYN_IDENTF_DOK set TYP_DOK = 'D', ID_DOK_POZ = 700 where ID_DOK_POZ = " +
       std::to_string(row) + " and TYP_DOK = 'S'");
  exec("delete from JXT_KOSZYK where ID = " + std::to_string(row));
  modify("S", row);  // nothing recorded under the basket row any more
  modify("D", 700);  // the receipt line needs what was taken
  // The receipt line needs 2 and already carries the moved record of 2. The stock stays at 98
  // instead of going back to 100 or falling to 96.
  EXPECT_EQ(stock(10), 98);
}

TEST_F(SchemaTest, DepositsOfABasketRowAndOfAReceipt) {
  exec(
      "insert into DEF_KAUCJE (ID, ID_MAG_SPIS, AKTUALNA_CENA, NR_DRUK_FISK) values (1, 1, 0.50, 'Butelka')");
  const int row = addRow("U", 500, "1");
  const int comp = addComponent(row, 10, "1");
  const int other = addRow("M", 10, "1");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) values "
      "('S', " +
      std::to_string(row) + ", 1, 0.5, 2, 0)");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) values "
      "('T', " +
      std::to_string(comp) + ", 1, 0.5, 3, 1)");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) values "
      "('S', " +
      std::to_string(other) + ", 1, 0.5, 7, 0)");

  const std::string basket = "from KAUCJE_DOK('JXT_KOSZYK', " + std::to_string(row) + ")";
  EXPECT_EQ(number("select count(*) " + basket), 2);
  EXPECT_EQ(text("select list(TYP_POWIAZANE, '') from (select TYP_POWIAZANE " + basket +
                 " order by TYP_POWIAZANE)"),
            "ST");
  // KAUCJE_DOK for a basket row returns its 'S' record and the 'T' records of its components: 2 +
  // 3 = 5. The 7 issued on the other row are left out.
  EXPECT_EQ(number("select sum(ILOSC_WYD) " + basket), 5);

  // On a receipt: lines "D" of the header and their components "H".
  exec("insert into DET_POZ (ID, ID_NAG) values (801, 90)");
  exec("insert into DET_POZ_POW (ID, ID_DET_POZ) values (802, 801)");
  exec("insert into DET_POZ (ID, ID_NAG) values (803, 91)");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
      "values ('D', 801, 1, 0.5, 1, 0)");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
      "values ('H', 802, 1, 0.5, 4, 0)");
  exec(
      "insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
      "values ('D', 803, 1, 0.5, 9, 0)");
  EXPECT_EQ(number("select sum(ILOSC_WYD) from KAUCJE_DOK('DET_NAG', 90)"), 5);
  EXPECT_EQ(number("select count(*) from KAUCJE_DOK('NIEZNANA', 90)"), 0);

  // A deleted basket row takes its deposit records with it.
  exec("delete from JXT_KOSZYK where ID = " + std::to_string(row));
  // Deleting the basket row removes both the row's 'S' record and its component's 'T' record.
  EXPECT_EQ(number("select count(*) from KAUCJE where TYP_POWIAZANE in ('S', 'T') and ID_POWIAZANE in (" +
                   std::to_string(row) + ", " + std::to_string(comp) + ")"),
            0);
  EXPECT_EQ(number("select count(*) " + basket), 0);
}

TEST_F(SchemaTest, ReceiptTotalAndNumberFilledByTheDatabase) {
  exec(
      "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT) values (1, 1, 'PA', 2025, 3, -1, "
      "21.95, 5.05)");
  // BRUTTO is computed on insert: 21.95 + 5.05 = 27.00.
  EXPECT_EQ(number("select BRUTTO from DET_NAG where ID = 1"), 27.00L);
  // While NR is -1, NR_CALY stays null. Once NR is set it is built as number/series/two-digit
  // month/year, giving 12/PA/03/2025.
  EXPECT_EQ(text("select coalesce(NR_CALY, '-') from DET_NAG where ID = 1"), "-");
  exec("update DET_NAG set NR = 12 where ID = 1");
  EXPECT_EQ(text("select NR_CALY from DET_NAG where ID = 1"), "12/PA/03/2025");
  EXPECT_FALSE(text("select NUMER from DET_NAG where ID = 1").empty());
  EXPECT_FALSE(text("select DATA_WPISU from DET_NAG where ID = 1").empty());

  exec("insert into KASA (ID, FIRMA, ROK, TYP, SERIA, NR) values (1, 1, 2025, 'KP', 'PA', -1)");
  exec("update KASA set NR = 4 where ID = 1");
  // KASA and KAUCJE_NAG numbers have no month part; WZ_NAG numbers include the month (11).
  EXPECT_EQ(text("select NR_CALY from KASA where ID = 1"), "4/PA/2025");
  exec("insert into WZ_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR) values (1, 1, 'WZ', 2025, 11, -1)");
  exec("update WZ_NAG set NR = 1 where ID = 1");
  EXPECT_EQ(text("select NR_CALY from WZ_NAG where ID = 1"), "1/WZ/11/2025");
  exec("insert into KAUCJE_NAG (ID, FIRMA, SERIA, ROK, NR) values (1, 1, 'PA', 2025, -1)");
  exec("update KAUCJE_NAG set NR = 3 where ID = 1");
  EXPECT_EQ(text("select NR_CALY from KAUCJE_NAG where ID = 1"), "3/PA/2025");
}

TEST_F(SchemaTest, PaymentAccountAndBufferProcedures) {
  exec("insert into FK_REJETRY (ID, REJESTR, KP_GOTOWKA) values (1, 'PA', '145-01')");
  exec("insert into FK_FORMY_PL (KLUCZ, NAZWA, KONTO) values ('K', 'Karta', '138-01')");
  exec("insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC) values (5, 1, 'PA', 2025, 1)");
  // Receipt 5 has series 'PA'. 'G' returns that register's KP_GOTOWKA, 'K' returns the payment
  // form's KONTO, and an unknown key 'Q' still yields one row, whose account is not checked.
  EXPECT_EQ(text("select KONTO from ZWROC_KONTO_PLATNOSCI('P', 5, 'G')"), "145-01");
  EXPECT_EQ(text("select KONTO from ZWROC_KONTO_PLATNOSCI('P', 5, 'K')"), "138-01");
  EXPECT_EQ(number("select count(*) from ZWROC_KONTO_PLATNOSCI('P', 5, 'Q')"), 1);
  for (const char* name : {"BUF_DET", "BUF_KASA", "BUF_KAUCJE", "BUF_WZ"}) {
    exec(std::string("execute procedure ") + name + "(5)");
    exec(std::string("execute procedure ") + name + "(5, 1)");
  }
  // Four procedures are called twice each, with one and with two arguments. The 8 rows mean each
  // call adds one row.
  EXPECT_EQ(number("select count(*) from BUF_DOKUMENTY"), 8);
}

}  // namespace
}  // namespace vardum::db
