/*
 * Integration tests for adding to a table's bill through dodaj_do_rachunku on the SalesTest
 * fixture, checked afterwards by querying the database. Each add writes the basket row, its
 * component rows and its deposit rows, and moves stock. The tests cover each deposit kind,
 * compulsory and optional service components, the course given to new rows, lookup by code, two
 * stations adding at once, and failures at each step that must leave no rows, no stock change and
 * the warehouse lock free. The fixture supplies the stations, the query helpers, the scripted
 * dialogs and the option answers.
 */
#include "sales_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace vardum::sales::testing {
namespace {

using BasketEntry = SalesTest;
// Two stations on one database (also run against a server).
using CrossStationBasket = SalesTest;

// Kind N issues as many as were sold (2/0). Kind Z issues and returns 3 for 2.5 (3/3). Kind O gets
// a deposit row at price 1 with no counts. The list is ordered by good id, 5 then 6.
TEST_F(BasketEntry, GoodsWithEachDepositKind) {
  auto w = wpis(station());
  const long double piwo = stan(5), kufel = stan(6), woda = stan(14);
  ASSERT_TRUE(w.dodaj_do_rachunku(3, 5, "M", 2, -1, false, "").ok);             // deposit "N"
  ASSERT_TRUE(w.dodaj_do_rachunku(3, 6, "M", 2.5, -1, false, "").ok);           // deposit "Z"
  ASSERT_TRUE(w.dodaj_do_rachunku(3, 14, "M", 1, -1, false, " bez lodu ").ok);  // deposit "O"
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 3 and ID_SPRZEDAZY = 'BAR1'"), 3);
  EXPECT_EQ(jeden("select list(ILOSC_WYD || '/' || ILOSC_ZWROT, ' ') from (select K.ILOSC_WYD, K.ILOSC_ZWROT "
                  "from KAUCJE K join JXT_KOSZYK J on J.ID = K.ID_POWIAZANE and K.TYP_POWIAZANE = 'S' "
                  "where K.ILOSC_WYD is not null order by J.ID_MAG)")
                .toString(),
            "2/0 3/3");
  EXPECT_EQ(
      liczba("select count(*) from KAUCJE K join JXT_KOSZYK J on J.ID = K.ID_POWIAZANE where J.ID_MAG = 14 "
             "and K.TYP_POWIAZANE = 'S' and K.ILOSC_WYD is null and K.ILOSC_ZWROT is null and K.CENA = 1"),
      1);
  EXPECT_NEAR(static_cast<double>(stan(5)), static_cast<double>(piwo - 2), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(6)), static_cast<double>(kufel - 2.5L), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(14)), static_cast<double>(woda - 1), 1e-6);
  // The description is stored trimmed, the course starts at 1, and the operator is the fixture's.
  EXPECT_EQ(
      jeden("select WYDRUK_OPIS || '|' || KOLEJNOSC || '|' || SERIA || '|' || VAT_SPRZ || '|' || WYDRUK || "
            "'|' || OPERATOR from JXT_KOSZYK where ID_MAG = 14")
          .toString(),
      "bez lodu|1|PA|23|N|Anna Kowalska");
  // The warehouse lock taken for the add must be released, and no dialog may have been shown.
  EXPECT_TRUE(magazynWolny(1));
  EXPECT_TRUE(dialogi.teksty().isEmpty());
}

// Components are stored once per service with quantity 1, while stock moves by the service count
// of 3. The optional group is offered through opcje and, left unchosen, adds nothing.
TEST_F(BasketEntry, ServiceWithCompulsoryAndOptionalComponents) {
  auto w = wpis(station());
  const long double a = stan(69), b = stan(72), c = stan(70);
  // Service 24: goods 69 and 72 always, 70 from group "O" (not chosen).
  ASSERT_TRUE(w.dodaj_do_rachunku(4, 24, "U", 3, -1, false, "").ok);
  EXPECT_EQ(opcje.grupy, std::vector<char>{'O'});
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 2);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW where ILOSC = 1"), 2);  // per service, not x3
  EXPECT_NEAR(static_cast<double>(stan(69)), static_cast<double>(a - 3), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(72)), static_cast<double>(b - 3), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(70)), static_cast<double>(c), 1e-6);
  // Chosen this time.
  opcje.wybrane = {18};
  // With option 18 chosen, two compulsory rows and one optional row bring the total to 5, and good
  // 70 falls by 0.5.
  ASSERT_TRUE(w.dodaj_do_rachunku(4, 24, "U", 2, -1, false, "").ok);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 5);
  EXPECT_NEAR(static_cast<double>(stan(70)), static_cast<double>(c - 0.5L), 1e-6);
}

// The deposit hangs on the component row (type T) for good 5, not on the service row, yet the bill
// row still reports it. The total with deposits is 2 × 24 + 2 × 0.5 = 49.
TEST_F(BasketEntry, ServiceTakesTheDepositOfItsFirstRelatedGood) {
  auto w = wpis(station());
  // Service 5 consumes goods 5 (deposit "N") and 26.
  ASSERT_TRUE(w.dodaj_do_rachunku(5, 5, "U", 2, -1, false, "").ok);
  EXPECT_EQ(
      jeden("select K.TYP_POWIAZANE || P.ID_MAG || '/' || K.ILOSC_WYD from KAUCJE K join JXT_KOSZYK_POW P on "
            "P.ID = K.ID_POWIAZANE")
          .toString(),
      "T5/2");
  TRachunek r(station(), stacja);
  r.pokaz(5);
  ASSERT_EQ(r.wiersze().size(), 1u);
  EXPECT_EQ(r.wiersze()[0].kaucjeIdMagPow, 5);
  EXPECT_EQ(r.wiersze()[0].kaucjeRodzaj, "N");
  EXPECT_NEAR(static_cast<double>(r.suma_rachunku(true)), 2 * 24.0 + 2 * 0.5, 1e-9);
}

// A new row takes the highest course already on its table. After course 3 is set, the next row on
// table 6 gets 3 while table 7 starts at 1, which gives "331".
TEST_F(BasketEntry, CourseOfNewRowsIsTheHighestOnTheTable) {
  auto w = wpis(station());
  ASSERT_TRUE(w.dodaj_do_rachunku(6, 1, "M", 1, -1, false, "").ok);
  exec("update JXT_KOSZYK set KOLEJNOSC = '3'");
  ASSERT_TRUE(w.dodaj_do_rachunku(6, 2, "M", 1, -1, false, "").ok);
  ASSERT_TRUE(w.dodaj_do_rachunku(7, 2, "M", 1, -1, false, "").ok);
  EXPECT_EQ(
      jeden("select list(KOLEJNOSC, '') from (select KOLEJNOSC from JXT_KOSZYK order by ID)").toString(),
      "331");
}

// "$U" names a service by number, and a failed lookup sets id to −1. A stored 30-character barcode
// still matches when the scanned code has extra characters after it.
TEST_F(BasketEntry, LookUpByCode) {
  auto w = wpis(station());
  ZnalezionyTowar t;
  ASSERT_TRUE(w.znajdz_towar("$U12", t));
  EXPECT_EQ(t.typ, 'U');
  EXPECT_EQ(t.id, 12);
  EXPECT_EQ(t.grupa, 'G');
  EXPECT_FALSE(w.znajdz_towar("$Uab", t));
  EXPECT_EQ(t.id, -1);
  ASSERT_TRUE(w.znajdz_towar("5901234000017", t));
  EXPECT_EQ(t.typ, 'M');
  EXPECT_EQ(t.id, 1);
  exec("update MAGAZYN set KRESKOWY = '123456789012345678901234567890' where ID = 2");
  ASSERT_TRUE(w.znajdz_towar("123456789012345678901234567890XYZ", t));
  EXPECT_EQ(t.id, 2);
  stacja.litery[1] = 0;  // no button for group "B"
  EXPECT_FALSE(w.znajdz_towar("5901234000017", t));
}

// The rest after "$U" must fit a 32-bit int to be read as a service number. 9999999999 does not
// fit, so it is tried as a barcode and finds good 3. 2147483648 and −2147483649 fail both ways,
// 2147483647 fits but names no service, and leading zeros or a plus sign still read as 12.
TEST_F(BasketEntry, ServiceCodeWhoseRestDoesNotFit32BitsIsABarcode) {
  auto w = wpis(station());
  exec("update MAGAZYN set KRESKOWY = '$U9999999999' where ID = 3");
  struct Przypadek {
    const char* kod;
    bool znaleziony;
    char typ;
    int id;
  };
  for (const Przypadek p : {Przypadek{"$U9999999999", true, 'M', 3}, Przypadek{"$U2147483648", false, 0, -1},
                            Przypadek{"$U-2147483649", false, 0, -1}, Przypadek{"$U2147483647", false, 0, -1},
                            Przypadek{"$U0000000012", true, 'U', 12}, Przypadek{"$U+12", true, 'U', 12}}) {
    ZnalezionyTowar t;
    EXPECT_EQ(w.znajdz_towar(p.kod, t), p.znaleziony) << p.kod;
    EXPECT_EQ(t.typ, p.typ) << p.kod;
    EXPECT_EQ(t.id, p.id) << p.kod;
  }
  EXPECT_TRUE(dialogi.teksty().isEmpty());
}

// Each thread adds good 5 and service 23 six times to table 9 from its own station. That gives 2 ×
// 2 × 6 = 24 basket rows, 2 × 6 services × 3 components = 36 component rows, one deposit per good
// added (12), and each stock down by 12.
TEST_F(CrossStationBasket, TwoStationsAddToOneTableAtOnce) {
  auto druga = openStation("66-77-88-99-AA-BB");
  const long double piwo = stan(5), kaw = stan(69);
  constexpr int kIle = 6;
  // Each thread builds its own dialogs, options and entry object around its station.
  auto praca = [&](db::TDM1& dm) {
    session::ScriptedDialogs d;
    Opcje o;
    TWpisKoszyka w(dm, stacja, op, d, nullptr, o);
    for (int i = 0; i < kIle; ++i) {
      EXPECT_TRUE(w.dodaj_do_rachunku(9, 5, "M", 1, -1, false, "").ok);
      EXPECT_TRUE(w.dodaj_do_rachunku(9, 23, "U", 1, -1, false, "").ok);
    }
  };
  std::thread a([&] { praca(station()); });
  std::thread b([&] { praca(*druga); });
  a.join();
  b.join();
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 9"), 4 * kIle);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 2 * kIle * 3);
  EXPECT_EQ(liczba("select count(*) from KAUCJE where TYP_POWIAZANE = 'S'"), 2 * kIle);
  EXPECT_NEAR(static_cast<double>(stan(5)), static_cast<double>(piwo - 2 * kIle), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(69)), static_cast<double>(kaw - 2 * kIle), 1e-6);
  EXPECT_TRUE(magazynWolny(1));
}

// ddl installs a trigger that raises E_TEST at one step of the add; komunikat is the message the
// add must return and show.
struct Awaria {
  const char* ddl;
  const char* komunikat;
};

class BasketEntryFailure : public SalesTest, public ::testing::WithParamInterface<Awaria> {};

// Whichever step fails, the message is shown exactly once. No basket, component, deposit or
// document rows remain, the stock of 69, 70 and 71 is unchanged, and the warehouse lock is free.
TEST_P(BasketEntryFailure, LeavesNothingBehind) {
  exec("create exception E_TEST 'test'");
  exec(GetParam().ddl);
  const long double a = stan(69), b = stan(70), c = stan(71);
  auto w = wpis(station());
  const Wynik r = w.dodaj_do_rachunku(2, 23, "U", 1, -1, false, "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.komunikat, GetParam().komunikat);
  ASSERT_EQ(dialogi.teksty().size(), 1);
  EXPECT_EQ(dialogi.teksty()[0], QString::fromUtf8(GetParam().komunikat));
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK"), 0);
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 0);
  EXPECT_EQ(liczba("select count(*) from KAUCJE"), 0);
  EXPECT_EQ(liczba("select count(*) from MAGAZYN_IDENTF_DOK"), 0);
  EXPECT_NEAR(static_cast<double>(stan(69)), static_cast<double>(a), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(70)), static_cast<double>(b), 1e-6);
  EXPECT_NEAR(static_cast<double>(stan(71)), static_cast<double>(c), 1e-6);
  EXPECT_TRUE(magazynWolny(1));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BasketEntryFailure,
    ::testing::Values(Awaria{"create trigger T_TEST for MAGAZYN before update as begin if (new.ID = 70) then "
                             "exception E_TEST; "
                             "end",
                             "Błąd zmiany stanu magazynowego pozycji \r\nLimonka"},
                      Awaria{"create trigger T_TEST for JXT_KOSZYK_POW before insert as begin if (new.ID_MAG "
                             "= 71) then exception "
                             "E_TEST; end",
                             "Błąd dodawania pozycji powiązanej!"},
                      Awaria{
                          "create trigger T_TEST for JXT_KOSZYK before insert as begin exception E_TEST; end",
                          "Błąd dadawania pozycji!"}));

// An unknown good id gives its own message. When another station holds MAG_SPIS and this station's
// terminating hook returns true, the add ends with the lock error and writes nothing.
TEST_F(BasketEntry, MissingCardAndRefusedWarehouseLock) {
  auto w = wpis(station());
  EXPECT_EQ(w.dodaj_do_rachunku(2, 9999, "M", 1, -1, false, "").komunikat,
            "Nie odnaleziono kartoteki towaru!");
  // Another station holds the warehouse while this one is closing down.
  auto inna = openStation("AA-AA-AA-AA-AA-AA");
  db::TUnikat trzyma(*inna);
  ASSERT_TRUE(trzyma.Dodaj("MAG_SPIS", 1, 1, 0));
  db::Tdm1Hooks hooks;
  hooks.terminating = [] { return true; };
  auto zamykana = openStation("BB-BB-BB-BB-BB-BB", hooks);
  auto w2 = wpis(*zamykana);
  EXPECT_EQ(w2.dodaj_do_rachunku(2, 1, "M", 1, -1, false, "").komunikat, "Błąd blokowania magazynu!");
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK"), 0);
  trzyma.Zwolnij();
  EXPECT_TRUE(magazynWolny(1));
}

}  // namespace
}  // namespace vardum::sales::testing
