/*
 * Drives TWydrukiTabletow::tick against a test database and a recording print queue. Each test
 * inserts JXT_KOSZYK rows for sale point BAR1 with a WYDRUK mark and ticks. It then reads back
 * which printers got tickets and how WYDRUK/WYDRUK_NR changed. The items' BONOWNIK routes rows to
 * printers, and drukarki lists the printers the station reports. The last test checks, without a
 * database, how parametryZadania turns a print request into ticket parameters.
 */
#include "app/support/wydruki_tabletow.h"
#include "db/locks.h"
#include "tests/support/fake_printing.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace vardum::support {
namespace {

// Sale point BAR1, table 5: coffee and water for the bar, soup for the
// kitchen, tea without an order printer, pizza for a printer this station
// does not have.
class TabletOrders : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (10, 1, 'Kawa', 'szt', 'BAR')");
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (11, 1, 'Zupa', 'szt', 'KUCHNIA')");
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (12, 1, 'Herbata', 'szt', '')");
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (13, 1, 'Pizza', 'szt', 'PIZZERIA')");
    // Only BAR and KUCHNIA are listed, so the Pizza row's printer is never found and that row
    // keeps its mark.
    drukarki = {{"BAR", "", true}, {"KUCHNIA", "", false}};
    // The sources are lambdas, so the printer lambda returns the fixture's vector as it stands
    // when it is called.
    wydruki = std::make_unique<TWydrukiTabletow>(
        station(), kolejka,
        TWydrukiTabletow::Zrodla{[] { return std::string("BAR1"); }, [] { return db::StationContext{}; },
                                 [] { return 1; }, "/nonexistent/vardum.jxtSK.ini",
                                 [this] { return drukarki; }});
  }
  void TearDown() override {
    // The printing object was built on station(), so it is destroyed before the database is torn
    // down.
    wydruki.reset();
    DatabaseTest::TearDown();
  }
  // nr is pasted into the SQL as it is, so the default inserts a null WYDRUK_NR and "7" inserts 7.
  void wiersz(int id, int idMag, const char* znak, const char* nr = "null") {
    exec(
        "insert into JXT_KOSZYK (ID, ID_SPRZEDAZY, STOLIK, ILOSC, NAZWA, ID_MAG, TYP, OPERATOR, WYDRUK, "
        "WYDRUK_NR) values (" +
        std::to_string(id) + ", 'BAR1', 5, 1, 'Pozycja', " + std::to_string(idMag) + ", 'M', 'Anna', '" +
        znak + "', " + nr + ")");
  }
  db::Value jeden(const std::string& sql) {
    db::Value v;
    station().oneValue(sql, "", {}, v);
    return v;
  }
  // WYDRUK/WYDRUK_NR of rows from..to ("-" for no number).
  std::string znaczniki(int od, int doId) {
    // Firebird's list() joins one WYDRUK/WYDRUK_NR pair per row in ID order. For example, rows 1
    // to 4 after the first tick of the first test give "N/5 T/- N/6 Z/-" if the bar took number 5
    // and the kitchen 6.
    return jeden(
               "select list(WYDRUK || '/' || coalesce(WYDRUK_NR, '-'), ' ') from (select WYDRUK, WYDRUK_NR "
               "from JXT_KOSZYK where ID between " +
               std::to_string(od) + " and " + std::to_string(doId) + " order by ID)")
        .toString();
  }
  int numer(int id) {
    return jeden("select WYDRUK_NR from JXT_KOSZYK where ID = " + std::to_string(id)).toInt();
  }

  vardum::testing::DrukowanieTestowe kolejka;
  std::vector<platform::Drukarka> drukarki;
  std::unique_ptr<TWydrukiTabletow> wydruki;
};

using Drukarki = std::vector<std::string>;

TEST_F(TabletOrders, MarkedRowsGoFirstAndOnlyTheyAreMarkedTheNewRowsFollowOnTheNextTick) {
  wiersz(1, 10, "Z");
  wiersz(2, 10, "T");
  wiersz(3, 11, "Z");
  wiersz(4, 12, "Z");  // no order printer
  // A tick prints the Z rows and leaves the T row for later: one ticket per printer, bar first.
  // The printed rows become N with their ticket's number, while the row without a printer keeps Z.
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR", "KUCHNIA"}));
  EXPECT_EQ(kolejka.zlecenia[0].tytul, "Zamówienie na kuchnię");
  EXPECT_EQ(kolejka.zlecenia[0].dokumentow, 2u);  // one page and its bell
  const int bar = numer(1), kuchnia = numer(3);
  EXPECT_GT(bar, 0);
  EXPECT_GT(kuchnia, bar);
  EXPECT_EQ(znaczniki(1, 4), "N/" + std::to_string(bar) + " T/- N/" + std::to_string(kuchnia) + " Z/-");

  // The second tick takes the T row, which gets a number above both earlier ones.
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR", "KUCHNIA", "BAR"}));
  EXPECT_GT(numer(2), kuchnia);
  EXPECT_EQ(znaczniki(4, 4), "Z/-");

  EXPECT_TRUE(wydruki->tick());  // nothing left but the row without a printer
  EXPECT_EQ(kolejka.zlecenia.size(), 3u);
  EXPECT_EQ(znaczniki(4, 4), "Z/-");
}

TEST_F(TabletOrders, EachMarkPrintsAndMarksItsOwnRowsAndARowSentBeforeKeepsItsNumber) {
  wiersz(1, 10, "W", "7");
  wiersz(2, 10, "w");
  wiersz(3, 10, "T");  // another request of the same table and printer
  // The W and w rows print as two tickets to the bar. The W row, already numbered 7, keeps its
  // number, the w row takes a new one, and the T row waits.
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR", "BAR"}));
  const int nr = numer(2);
  EXPECT_GT(nr, 0);
  EXPECT_NE(nr, 7);
  EXPECT_EQ(znaczniki(1, 3), "N/7 N/" + std::to_string(nr) + " T/-");

  // "T" and "t" each print the new rows of their own marks: a "t" row
  // printed before has nothing to print and its request is settled.
  wiersz(4, 10, "t", "7");
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.zlecenia.size(), 3u);  // row 3's ticket only
  EXPECT_EQ(znaczniki(3, 4), "N/" + std::to_string(numer(3)) + " N/7");
}

TEST_F(TabletOrders, ARefusedTicketAndAPrinterNotInstalledKeepTheirMarks) {
  wiersz(1, 10, "Z");
  wiersz(2, 13, "Z");
  kolejka.odmowy["BAR"] = "brak papieru";
  EXPECT_TRUE(wydruki->tick());
  EXPECT_TRUE(kolejka.zlecenia.empty());
  EXPECT_EQ(znaczniki(1, 2), "Z/- Z/-");
  // Only the bar's ticket went as far as the printout history.
  EXPECT_EQ(jeden("select count(*) from WYD_HIS where NR_WYD = 30004").toInt(), 1);

  kolejka.odmowy.clear();
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR"}));
  EXPECT_EQ(znaczniki(1, 2), "N/" + std::to_string(numer(1)) + " Z/-");
}

TEST_F(TabletOrders, SixHundredMarkedRowsPrintAsOneTicketAndAreAllMarked) {
  exec(
      "execute block as declare i integer = 1; begin while (i <= 600) do begin "
      "insert into JXT_KOSZYK (ID, ID_SPRZEDAZY, STOLIK, ILOSC, NAZWA, ID_MAG, TYP, OPERATOR, WYDRUK) "
      "values (:i, 'BAR1', 5, 1, 'Kawa', 10, 'M', 'Anna', 'Z'); i = i + 1; end end");
  wiersz(601, 10, "T");
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR"}));
  // All 600 rows share row 1's number, so they went out as one ticket; the T row waits for the
  // next tick.
  EXPECT_EQ(
      jeden("select count(*) from JXT_KOSZYK where WYDRUK = 'N' and WYDRUK_NR = " + std::to_string(numer(1)))
          .toInt(),
      600);
  EXPECT_EQ(znaczniki(601, 601), "T/-");
}

TEST_F(TabletOrders, AnotherStationHoldingThePrintLockSkipsTheTick) {
  wiersz(1, 10, "Z");
  auto druga = openStation();
  db::TUnikat blokada(*druga);
  // Another connection holds the lock named after the sale point, so this station's tick still
  // succeeds but prints nothing until the lock is released.
  ASSERT_TRUE(blokada.Dodaj("DRKBAR1", 0, 0, 0));
  EXPECT_TRUE(wydruki->tick());
  EXPECT_TRUE(kolejka.zlecenia.empty());
  EXPECT_EQ(znaczniki(1, 1), "Z/-");
  blokada.Zwolnij();
  EXPECT_TRUE(wydruki->tick());
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR"}));
}

TEST_F(TabletOrders, AClosedConnectionStopsTheTicks) {
  wiersz(1, 10, "Z");
  station().close();
  // tick returns false once its connection is closed, and nothing is queued.
  EXPECT_FALSE(wydruki->tick());
  EXPECT_TRUE(kolejka.zlecenia.empty());
}

TEST(TabletTicket, FieldsByMark) {
  struct Przypadek {
    const char* znak;
    reports::TJakie jakie;
    bool pomijaj;
  } przypadki[] = {{"Z", reports::TJakie::Wybrane, false},
                   {"W", reports::TJakie::Wszystkie, false},
                   {"w", reports::TJakie::Wszystkie, true},
                   {"T", reports::TJakie::Nowe, false},
                   {"t", reports::TJakie::Nowe, true}};
  // Upper and lower case of W and T choose the same TJakie and differ only in pomijaj_skladowe.
  // Every other field comes from the request and the arguments, the same for each mark, with ids 3
  // and 4 rendered as (K.ID in (3,4)).
  for (const auto& p : przypadki) {
    db::ZadanieWydruku z;
    z.idSprzedazy = "BAR1";
    z.stolik = 5;
    z.bonownik = "BAR";
    z.znak = p.znak;
    z.ids = {3, 4};
    const reports::ParametryBonu b = parametryZadania(z, 12, "Taras 5");
    EXPECT_EQ(b.jakie, p.jakie) << p.znak;
    EXPECT_EQ(b.pomijaj_skladowe, p.pomijaj) << p.znak;
    EXPECT_EQ(b.lista_id, "(K.ID in (3,4))") << p.znak;
    EXPECT_EQ(b.nr_nowe, 12);
    EXPECT_EQ(b.wybranaDrukarka, "BAR");
    EXPECT_EQ(b.wybranyStolik, 5);
    EXPECT_EQ(b.bar, "BAR1");
    EXPECT_EQ(b.stolik, "Taras 5");
    EXPECT_EQ(b.kopie, 1);
    EXPECT_EQ(b.tytul, "Zamówienie na kuchnię");
  }
}

}  // namespace
}  // namespace vardum::support
