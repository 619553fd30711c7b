/*
 * Integration tests for TOperacjePozycji working on a TRachunek over the test database: changing
 * quantity, deleting, discounting, dividing and moving rows, plus sub-bills, courses, table
 * occupancy and the product list. The small classes at the top stand in for each dialog with a
 * fixed answer. Rows are added through the fixture, and rach->pokaz loads the table before any
 * operation runs. Results are read back from the basket, component, deposit, stock and write-off
 * tables.
 */
#include "sales/product_list.h"
#include "sales/tables.h"
#include "sales_fixture.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vardum::sales::testing {
namespace {

// Confirms every time and writes nowa as the new quantity.
class Ilosc : public IloscZmiana {
 public:
  std::string nowa;
  bool pokaz(DaneZmiany& d) override {
    d.nowaIlosc = nowa;
    return true;
  }
};

// Returns tekst whatever text or flag it is shown.
class Cena : public EdycjaCeny {
 public:
  std::string tekst;
  std::optional<std::string> pokaz(const std::string&, const std::string&, bool) override { return tekst; }
};

// Returns wybor unchanged.
class Podzial : public PodzialPozycji {
 public:
  WyborPodzialu wybor;
  WyborPodzialu pokaz(const std::string&, long double) override { return wybor; }
};

// Returns cel as the chosen table.
class Stolik : public WyborStolika {
 public:
  std::optional<int> cel;
  std::optional<int> wybierz() override { return cel; }
};

class BillOps : public SalesTest {
 protected:
  // ops is built on *rach, so rach must be created first; both are rebuilt for every test.
  void SetUp() override {
    SalesTest::SetUp();
    rach = std::make_unique<TRachunek>(station(), stacja);
    ops = std::make_unique<TOperacjePozycji>(*rach, op, dialogi, autoryzacja);
  }
  // Adds through a fresh entry object on the main station and fails the test if the add fails.
  void dodaj(int stolik, int id, const char* typ, double ilosc) {
    auto w = wpis(station());
    ASSERT_TRUE(w.dodaj_do_rachunku(stolik, id, typ, ilosc, -1, false, "").ok);
  }
  std::unique_ptr<TRachunek> rach;
  std::unique_ptr<TOperacjePozycji> ops;
};

// Lowering 3 to 1 needs authorisation, and with no one authorised nothing changes. Once
// authorised, the Z deposit follows to 1/1, 2 go back to stock, and one write-off records the 2
// removed, the authoriser's name and the reason.
TEST_F(BillOps, LoweringAQuantityNeedsTheRightAndWritesAWriteOff) {
  dodaj(1, 6, "M", 3);  // deposit "Z"
  const long double kufel = stan(6);
  rach->pokaz(1);
  Ilosc okno;
  okno.nowa = "1";
  autoryzacja.kto.reset();  // refused: nothing changes
  EXPECT_FALSE(ops->edytuj(okno, przyczyna).ok);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where ILOSC = 3"), 1);
  autoryzacja.kto = anna();
  autoryzacja.kto->nazwisko = QStringLiteral("Serwis");
  ASSERT_TRUE(ops->edytuj(okno, przyczyna).ok);
  EXPECT_EQ(jeden("select ILOSC_WYD || '/' || ILOSC_ZWROT from KAUCJE").toString(), "1/1");
  EXPECT_NEAR(static_cast<double>(stan(6)), static_cast<double>(kufel + 2), 1e-6);
  EXPECT_EQ(
      jeden("select ED_US || ILOSC || '|' || OPERATOR || '|' || PRZYCZYNA || '|' || WYDRUK_NR || BAR from "
            "JXT_SPADY")
          .toString(),
      "E2.0000|Serwis|Pomyłka kelnera|-1BAR1");
  // Raising: no right asked, no write-off.
  const int pytan = autoryzacja.wywolan;
  // Raising to 4 asks no authorisation and writes no write-off. Against the start, stock is one
  // lower: 2 came back, then 3 were taken.
  okno.nowa = "4";
  ASSERT_TRUE(ops->edytuj(okno, przyczyna).ok);
  EXPECT_EQ(autoryzacja.wywolan, pytan);
  EXPECT_EQ(liczba("select count(*) from JXT_SPADY"), 1);
  EXPECT_NEAR(static_cast<double>(stan(6)), static_cast<double>(kufel - 1), 1e-6);
  EXPECT_EQ(jeden("select ILOSC_WYD || '/' || ILOSC_ZWROT from KAUCJE").toString(), "4/4");
}

// Rows 0 and 1 (good 5 × 2 and service 23) are marked and deleted after confirmation. Their
// components and deposits go, each row gets one write-off of kind U, and goods 5 and 69 get their
// stock back.
TEST_F(BillOps, DeletingMarkedRowsGivesStockBackAndWritesOffEachRow) {
  dodaj(1, 5, "M", 2);
  dodaj(1, 23, "U", 1);
  dodaj(1, 1, "M", 1);
  const long double piwo = stan(5), rum = stan(69);
  rach->pokaz(1);
  rach->przelaczZaznaczenie(0);
  rach->przelaczZaznaczenie(1);
  dialogi.odpowiedz({true});
  ASSERT_TRUE(ops->usun(przyczyna).ok);
  EXPECT_EQ(dialogi.teksty().at(0), QString::fromUtf8("Czy skasować: 2 pozycje ?"));
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK"), 1);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 0);
  EXPECT_EQ(liczba("select count(*) from KAUCJE"), 0);
  EXPECT_EQ(liczba("select count(*) from JXT_SPADY where ED_US = 'U'"), 2);
  EXPECT_NEAR(static_cast<double>(stan(5)), static_cast<double>(piwo + 2), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(69)), static_cast<double>(rum + 1), 1e-6);
  EXPECT_TRUE(magazynWolny(1));
}

// With good 1's OZCW a day ahead, deleting both rows is refused as a whole, so good 5's row also
// stays.
TEST_F(BillOps, DeletionBeforeTheCutOffDateIsRefusedAsAWhole) {
  dodaj(1, 5, "M", 1);
  dodaj(1, 1, "M", 1);
  exec("update MAGAZYN set OZCW = dateadd(1 day to localtimestamp) where ID = 1");
  rach->pokaz(1);
  rach->odwrocWszystkie();
  dialogi.odpowiedz({true});
  const Wynik w = ops->usun(przyczyna);
  EXPECT_EQ(w.komunikat, "Nie można usunąć, operacja zaburzyłaby cenę ważoną");
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK"), 2);
  EXPECT_EQ(liczba("select count(*) from JXT_SPADY"), 0);
  EXPECT_TRUE(magazynWolny(1));
}

// 18 applies to the row allowing 20 and is cut to 15 on the other. Text that does not parse sets
// both discounts to 0.
TEST_F(BillOps, DiscountOfMarkedRowsIsLimitedByEachRowsOwnMaximum) {
  dodaj(1, 1, "M", 1);  // max 20
  dodaj(1, 9, "U", 1);  // max 15
  rach->pokaz(1);
  rach->odwrocWszystkie();
  Cena c;
  c.tekst = "18";
  ASSERT_TRUE(ops->rabatuj(c).ok);
  EXPECT_EQ(jeden("select list(RABAT, ' ') from (select RABAT from JXT_KOSZYK order by ID)").toString(),
            "18.00 15.00");
  c.tekst = "abc";
  ASSERT_TRUE(ops->rabatuj(c).ok);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where RABAT = 0"), 2);
}

// Dividing 3 into parts of 1 makes three rows of 1, each with one deposit, without moving stock.
// Deleting one part then returns exactly 1.
TEST_F(BillOps, DividingARowSharesDepositsAndStock) {
  dodaj(1, 5, "M", 3);  // 3 deposits issued
  const long double piwo = stan(5);
  rach->pokaz(1);
  Podzial p;
  p.wybor = {TrybPodzialu::Podziel, 1};
  ASSERT_TRUE(ops->podziel(0, p).ok);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where ILOSC = 1"), 3);
  EXPECT_EQ(jeden("select list(ILOSC_WYD, ' ') from KAUCJE").toString(), "1 1 1");
  EXPECT_NEAR(static_cast<double>(stan(5)), static_cast<double>(piwo), 1e-6);
  // Removing one part gives back exactly its share.
  rach->odswiez();
  rach->ustawBiezacy(2);
  dialogi.odpowiedz({true});
  ASSERT_TRUE(ops->usun(przyczyna).ok);
  EXPECT_NEAR(static_cast<double>(stan(5)), static_cast<double>(piwo + 1), 1e-6);
}

// Splitting 2 off a service of 5 leaves 3 and 2. Both component rows are copied (4 in all), and
// the T deposit is shared as 3 and 2.
TEST_F(BillOps, SplittingOffAServiceCopiesItsComponents) {
  dodaj(1, 5, "U", 5);  // components 5 (deposit on the component) and 26
  rach->pokaz(1);
  Podzial p;
  p.wybor = {TrybPodzialu::Wydziel, 2};
  ASSERT_TRUE(ops->podziel(0, p).ok);
  EXPECT_EQ(jeden("select list(ILOSC, ' ') from (select ILOSC from JXT_KOSZYK order by ID)").toString(),
            "3.00 2.00");
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 4);
  EXPECT_EQ(
      jeden("select list(ILOSC_WYD, ' ') from (select ILOSC_WYD from KAUCJE where TYP_POWIAZANE = 'T' order "
            "by ID)")
          .toString(),
      "3 2");
}

// While another station holds table 8's lock, the move fails and nothing moves. After that scope
// ends, moving the one marked row succeeds. Taking the lock again proves the move released it, and
// moving to the same table is refused.
TEST_F(BillOps, MovingRowsTakesTheTargetTablesLock) {
  dodaj(1, 1, "M", 1);
  dodaj(1, 2, "M", 1);
  rach->pokaz(1);
  rach->przelaczZaznaczenie(1);
  Stolik s;
  s.cel = 8;
  auto inna = openStation("AA-AA-AA-AA-AA-AA");
  {
    db::TUnikat u(*inna);
    ASSERT_TRUE(u.Dodaj("JXTsp_BAR1", 8, 2, 0));
    dialogi.odpowiedz({true});
    const Wynik w = ops->przenies(s);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.komunikat.rfind("Sprzedaż na stolik odbywa się na ", 0), 0u);
    EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 1"), 2);
  }
  dialogi.wyczysc();
  dialogi.odpowiedz({true});
  ASSERT_TRUE(ops->przenies(s).ok);
  EXPECT_EQ(dialogi.teksty().at(0), QString::fromUtf8("Czy przenieść 1 pozycję?"));
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 8"), 1);
  db::TUnikat u(*inna);
  EXPECT_TRUE(u.Dodaj("JXTsp_BAR1", 8, 2, 0));  // released
  s.cel = 1;                                    // the same table: nothing
  dialogi.odpowiedz({true});
  EXPECT_FALSE(ops->przenies(s).ok);
}

// 7 + 16 = 23. After row 1 goes to the next sub-bill and becomes current, label2 shows its 16,00
// and label6 the whole 23,00. After zamknij, row 0 is stored at course 2 with no sub-bill and row
// 1 at course 1 on sub-bill 2.
TEST_F(BillOps, SubBillsTotalsAndCourses) {
  dodaj(1, 1, "M", 1);  // 7.00
  dodaj(1, 2, "M", 2);  // 16.00
  rach->pokaz(1);
  auto s = rach->odswiez_sumy();
  EXPECT_EQ(s.label2, "23,00");
  EXPECT_FALSE(s.label6Widoczny);
  ASSERT_TRUE(rach->nastepnyPodrachunek(1));
  rach->przejdzDoId(rach->wiersze()[1].id);
  s = rach->odswiez_sumy();
  EXPECT_EQ(s.label2, "16,00");
  EXPECT_EQ(s.label6, "23,00");
  EXPECT_TRUE(s.label6Widoczny);
  EXPECT_EQ(rach->nastepnaKolejnosc(0), 2);
  rach->zamknij();
  EXPECT_EQ(
      jeden("select list(KOLEJNOSC || PODRACHUNEK, ' ') from (select KOLEJNOSC, coalesce(PODRACHUNEK, '-') "
            "as PODRACHUNEK from JXT_KOSZYK order by ID)")
          .toString(),
      "2- 12");
}

// Occupancy lists only table 3, with both operators' initials; the receipt table is left out. 3 in
// stock at 0.5 per service allows 6. With that link switched off, 100 is left from goods 69 and
// 71.
TEST_F(BillOps, OccupancyAndServiceStock) {
  dodaj(3, 1, "M", 1);
  op.nazwisko = QStringLiteral("Piotr Nowak");
  dodaj(3, 2, "M", 1);
  dodaj(stacja.stolikParagonu(), 2, "M", 1);
  const auto o = czytajOblozenie(station(), "BAR1");
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o.at(3), "AK,PN,");
  // Service 23 needs 0.5 of goods 70 per service.
  exec("update MAGAZYN set ILOSC = 3 where ID = 70");
  exec("update MAGAZYN set ILOSC = 100 where ID in (69, 71)");
  auto lista = czytajListe(station(), stacja, 'M');
  auto it = std::find_if(lista.begin(), lista.end(), [](const auto& p) { return p.id == 23 && p.co == "P"; });
  ASSERT_NE(it, lista.end());
  EXPECT_NEAR(static_cast<double>(it->ilosc), 6.0, 1e-9);
  exec("update USLUGI_POWIAZANE set WYLACZONA = 'T' where ID = 14");
  lista = czytajListe(station(), stacja, 'M');
  it = std::find_if(lista.begin(), lista.end(), [](const auto& p) { return p.id == 23; });
  EXPECT_NEAR(static_cast<double>(it->ilosc), 100.0, 1e-9);
}

// The list reads how many rows to expect before it reads them; the two
// statements must agree on which goods and services belong to the group.
TEST_F(BillOps, ProductListCountsTheRowsItReads) {
  // Adds one good that is switched off, one in another warehouse and one whose name starts with a
  // Polish letter; only the last may appear in the list and the count.
  exec(
      "insert into MAGAZYN (ID, NAZWA, GRUPA, MAGAZYN, CENA_SPRZEDAZY, ILOSC, JM, WYLACZONE, VAT_SPRZ) "
      "values "
      "(9001, 'Wyłączony', 'M', 1, 5, 1, 'szt.', 'T', '23')");
  exec(
      "insert into MAGAZYN (ID, NAZWA, GRUPA, MAGAZYN, CENA_SPRZEDAZY, ILOSC, JM, WYLACZONE, VAT_SPRZ) "
      "values "
      "(9002, 'Inny magazyn', 'M', 2, 5, 1, 'szt.', 'N', '23')");
  exec(
      "insert into MAGAZYN (ID, NAZWA, GRUPA, MAGAZYN, CENA_SPRZEDAZY, ILOSC, JM, WYLACZONE, VAT_SPRZ) "
      "values "
      "(9003, 'Ąbecadło', 'M', 1, 5, 1, 'szt.', 'N', '23')");
  const auto lista = czytajListe(station(), stacja, 'M');
  db::Value ile;
  ASSERT_TRUE(station().oneValue(
      kLiczbaPozycjiListy, "GRUPA;MID;SID",
      {db::Value("M"), db::Value(stacja.magazynTowarow), db::Value(stacja.magazynUslug)}, ile));
  EXPECT_EQ(static_cast<std::int64_t>(lista.size()), ile.toInt64());
  // Looks for a goods row (co "T") with the given id; services come as "P".
  const auto jest = [&](int id) {
    return std::any_of(lista.begin(), lista.end(), [&](const auto& p) { return p.id == id && p.co == "T"; });
  };
  EXPECT_FALSE(jest(9001));
  EXPECT_FALSE(jest(9002));
  EXPECT_TRUE(jest(9003));
  EXPECT_TRUE(std::any_of(lista.begin(), lista.end(), [](const auto& p) { return p.co == "P"; }));
}

}  // namespace
}  // namespace vardum::sales::testing
