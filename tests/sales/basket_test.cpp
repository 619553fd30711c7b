/*
 * Unit tests for the sales rules that need no database: line values and receipt totals, row
 * selection and the SQL id filters built from it, the mark and string lists, splitting rows with
 * their deposits, deposit counts after a quantity change, dialog checks, grid images and titles,
 * button visibility, table numbering and the product list's keypad and send handling. Each test
 * calls free functions or small objects directly and compares the result with hand-worked values,
 * so most expectations below also serve as worked examples of the rules.
 */
#include "sales/basket.h"
#include "sales/bill.h"
#include "sales/bill_ops.h"
#include "sales/dialogs.h"
#include "sales/product_list.h"
#include "sales/tables.h"

#include <gtest/gtest.h>

#include <string>

namespace vardum::sales {
namespace {

// Builds a basket row with only the fields these checks read; the discount defaults to 0 and the
// sub-bill to empty text.
WierszKoszyka wiersz(int id, long double ilosc, long double cena, long double rabat = 0,
                     const std::string& podrachunek = "") {
  WierszKoszyka w;
  w.id = id;
  w.ilosc = ilosc;
  w.cena = cena;
  w.rabat = rabat;
  w.podrachunek = podrachunek;
  return w;
}

// Worked cases: 3 × 12.5 = 37.5, and a 10% discount of 3.75 leaves 33.75. 2 × 9.99 = 19.98, whose
// 15% is 2.997, rounded to 3.00, leaving 16.98. A 100% discount leaves 0.
TEST(LineValue, RoundsEachStepWithTheProjectRule) {
  struct Case {
    long double ilosc, cena, rabat, wartosc;
  } cases[] = {
      {1, 10, 0, 10},         {3, 12.5L, 10, 33.75L},
      {2, 9.99L, 15, 16.98L}, {1, 0.25L, 50, 0.12L},  // the discount 0.125 rounds up to 0.13
      {1, 100, 100, 0},
  };
  // Values are compared as doubles within 1e-9, so a rounding step going the other way by one
  // grosz fails the case.
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(wartoscPozycji(c.ilosc, c.cena, c.rabat)), static_cast<double>(c.wartosc),
                1e-9);
}

// A table passes only when it has rows and none of them is worth zero; one fully discounted row
// fails the whole table.
TEST(ZeroLineCheck, FullDiscountOrEmptyTableFails) {
  EXPECT_FALSE(pozycjeNiezerowe({}));
  EXPECT_TRUE(pozycjeNiezerowe({wiersz(1, 1, 10)}));
  EXPECT_FALSE(pozycjeNiezerowe({wiersz(1, 1, 10), wiersz(2, 1, 10, 100)}));
}

// The brutto of 25 is 10 × 2 plus 5 × 1. Only the 20 at rate 23 carries VAT, and the netto is the
// brutto less the rounded VAT: 25 − 3.74 = 21.26.
TEST(ReceiptHeader, ExemptVatTextCountsAsRateZero) {
  const auto s = sumyParagonu({{10, 0, 2, "23"}, {5, 0, 1, "zw"}});
  EXPECT_NEAR(static_cast<double>(s.brutto), 25.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(s.vat), 3.74, 1e-9);  // 23 * 20 / 123 = 3.7398
  EXPECT_NEAR(static_cast<double>(s.netto), 21.26, 1e-9);
}

// 600 ids give three "in" lists of 250, 250 and 100, joined by "or" inside one outer pair of
// brackets, each id column prefixed with the alias passed in.
TEST(RowFilter, GroupsOf250IdsJoinedByOr) {
  std::vector<int> ids;
  for (int i = 1; i <= 600; ++i) ids.push_back(i);
  const std::string f = filtrIds(ids, "K.");
  EXPECT_EQ(f.rfind("(K.ID in (1,2,", 0), 0u);
  EXPECT_NE(f.find("250) or K.ID in (251,"), std::string::npos);
  EXPECT_NE(f.find("500) or K.ID in (501,"), std::string::npos);
  // The last six characters show that the final group ends at 600 and that both the inner and
  // outer brackets close.
  EXPECT_EQ(f.substr(f.size() - 6), ",600))");
  EXPECT_EQ(filtrIds({7}, ""), "(ID in (7))");
  EXPECT_EQ(filtrIds({}, "K."), "");
}

// Row ids 1 to 4 sit at indexes 0 to 3. Marks are keyed by id, while selections come back as
// indexes.
TEST(Selection, MarkedRowsElseCurrentSubBill) {
  std::vector<WierszKoszyka> w = {wiersz(1, 1, 10, 0, "1"), wiersz(2, 1, 20, 0, "2"), wiersz(3, 1, 30, 0, ""),
                                  wiersz(4, 1, 40, 0, "2")};
  Haczyki h;
  EXPECT_EQ(wybraneWiersze(w, h, 1, true), (std::vector<int>{1, 3}));
  EXPECT_EQ(wybraneWiersze(w, h, 2, true), (std::vector<int>{0, 2}));  // empty counts as "1"
  // Indexes 1 and 3 hold the prices 20 and 40, so the selection sums to 60.
  EXPECT_NEAR(static_cast<double>(sumaWierszy(w, wybraneWiersze(w, h, 1, true))), 60.0, 1e-9);
  EXPECT_EQ(filtrPozycji(w, h, 1, "K.", true), "");
  *h.value(3) = true;
  // Marking id 3 overrides the sub-bill rule: only its index 2 is chosen, and the filter then
  // names id 3.
  EXPECT_EQ(wybraneWiersze(w, h, 1, true), (std::vector<int>{2}));
  EXPECT_EQ(filtrPozycji(w, h, 1, "", false), "(ID in (3))");
}

// value() on an unknown id inserts it as false and returns a pointer to it, so a read alone grows
// the list.
TEST(MarksList, ReadingAnUnmarkedRowAddsItAsFalse) {
  Haczyki h;
  EXPECT_FALSE(*h.value(42));
  EXPECT_EQ(h.size(), 1);
  EXPECT_TRUE(h.contains(42));
}

// The pointer from the first value() call is kept while about 2000 more entries are appended.
// Writes through it must still reach the entry that value(1) returns later.
TEST(MarksList, HandedOutValuesStayValidAcrossAppends) {
  ListaKolejnosci l;
  int* pierwszy = l.value(1);
  *pierwszy = 3;
  for (int id = 2; id < 2000; ++id) *l.value(id) = id;
  EXPECT_EQ(*pierwszy, 3);
  *pierwszy = 4;
  EXPECT_EQ(*l.value(1), 4);
}

// After "a" and "b" are inserted, removing "b" leaves no cursor and an empty cursor id. With "a"
// and "c", first() followed by removing "a" moves the cursor on to "c".
TEST(StringList, DeletingTheLastEntryUnderTheCursorLeavesTheList) {
  util::Tdane_dodatkowe_s<> l;
  *l.value("a") = "1";
  *l.value("b") = "2";
  l.remove("b");
  EXPECT_EQ(l.kursor(), nullptr);
  EXPECT_EQ(l.kursor_id(), "");
  EXPECT_EQ(l.size(), 1);
  *l.value("c") = "3";
  l.first();
  l.remove("a");  // cursor on the removed entry moves to the one now there
  ASSERT_NE(l.kursor(), nullptr);
  EXPECT_EQ(l.kursor_id(), "c");
}

// The text is matched with its \r\n breaks and indentation as written, so reformatting the
// constant fails this test.
TEST(RowView, KeepsItsLineBreaks) {
  const std::string v = kWidokWierszy;
  EXPECT_NE(v.find("and --\r\n      MK.ID_POWIAZANE"), std::string::npos);
  EXPECT_NE(v.find("order by K.KOLEJNOSC, K.ID;"), std::string::npos);
}

// Each case is mode, quantity, part size, issued and returned deposits, then the parts as
// quantity, issued, returned. Podziel cuts the quantity into parts of the given size with the
// remainder last (5 by 2 gives 2, 2, 1) and spreads the deposits over the parts. Wydziel splits
// off one part and puts the rest first (5 by 2 gives 3, then 2).
TEST(Split, PartsAndDepositShares) {
  struct Case {
    TrybPodzialu tryb;
    long double q;
    int a;
    long long W, Z;
    std::vector<CzescPodzialu> oczekiwane;
  } cases[] = {
      {TrybPodzialu::Podziel, 5, 2, 0, 0, {{2, 0, 0}, {2, 0, 0}, {1, 0, 0}}},
      {TrybPodzialu::Podziel, 4.5L, 2, 0, 0, {{2, 0, 0}, {2, 0, 0}, {0.5L, 0, 0}}},
      {TrybPodzialu::Podziel, 3, 1, 3, 0, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}},
      {TrybPodzialu::Podziel, 4, 2, 4, 4, {{2, 2, 2}, {2, 2, 2}}},
      {TrybPodzialu::Wydziel, 5, 2, 5, 0, {{3, 3, 0}, {2, 2, 0}}},
      {TrybPodzialu::Wydziel, 3, 1, 3, 3, {{2, 2, 2}, {1, 1, 1}}},
  };
  for (const auto& c : cases) {
    const auto cz = czesciPodzialu(c.tryb, c.q, c.a, c.W, c.Z);
    ASSERT_EQ(cz.size(), c.oczekiwane.size()) << static_cast<double>(c.q) << "/" << c.a;
    for (std::size_t i = 0; i < cz.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(cz[i].ilosc), static_cast<double>(c.oczekiwane[i].ilosc), 1e-9);
      EXPECT_EQ(cz[i].wyd, c.oczekiwane[i].wyd);
      EXPECT_EQ(cz[i].zwrot, c.oczekiwane[i].zwrot);
    }
  }
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  EXPECT_EQ(zaokraglijBankowo(2.5L), 2);
  EXPECT_EQ(zaokraglijBankowo(3.5L), 4);
}

// sprawdzPodzial returns the message to show, or nullopt when the pair is accepted; for a quantity
// of 5, both 0 and 6 are refused.
TEST(Split, DialogChecks) {
  EXPECT_EQ(maxCzesci(5.5L), 4);
  EXPECT_EQ(sprawdzPodzial(5, 0), std::optional<std::string>("Ilość musi być większa od 0!"));
  EXPECT_EQ(sprawdzPodzial(5, 6), std::optional<std::string>("Ilość musi być mniejsza od 5!"));
  EXPECT_EQ(sprawdzPodzial(5, 2), std::nullopt);
}

// Each case is deposit kind, old and new quantity, issued and returned before, then issued and
// returned expected after. Under N the issued count follows the quantity, and the returned count
// follows only when everything was returned. Under Z, 3 → 1.5 ends at 2/2. Under O the counts
// follow only when the deposit was issued in full.
TEST(DepositOnQuantityChange, KindsNZO) {
  struct Case {
    std::string rodzaj;
    long double stara, nowa, wyd, zwrot, nowyWyd, nowyZwrot;
  } cases[] = {
      {"N", 3, 1, 3, 0, 1, 0},    {"N", 2, 5, 2, 2, 5, 5},  // all returned: returned follows
      {"Z", 3, 1.5L, 3, 3, 2, 2}, {"O", 2, 4, 2, 0, 4, 0},  // issued in full: follows
      {"O", 2, 4, 0, 0, 0, 0},                              // never issued: stays 0
  };
  for (const auto& c : cases) {
    const auto k = kaucjaPoZmianie(c.rodzaj, 1, c.stara, c.nowa, c.wyd, c.zwrot);
    EXPECT_EQ(k.wyd, c.nowyWyd) << c.rodzaj;
    EXPECT_EQ(k.zwrot, c.nowyZwrot) << c.rodzaj;
  }
}

// Only one message is reported at a time. The last step shows the order: with the price still "0",
// a bad old quantity is reported instead of the price.
TEST(QuantityDialog, ChecksInOrder) {
  DaneZmiany d{"x", "2", "1", "10,00", "10,00", "", false, false};
  EXPECT_EQ(sprawdzZmiane(d), std::nullopt);
  d.nowaIlosc = "abc";
  EXPECT_EQ(sprawdzZmiane(d), std::optional<std::string>("Podano błędną nową ilość!"));
  d.nowaIlosc = "0";
  EXPECT_EQ(sprawdzZmiane(d), std::optional<std::string>("Nowa ilość musi być większa od zera!"));
  d.nowaIlosc = "1";
  d.nowaCena = "0";
  EXPECT_EQ(sprawdzZmiane(d), std::optional<std::string>("Nowa cena musi być większa od zera!"));
  d.staraIlosc = "?";
  EXPECT_EQ(sprawdzZmiane(d), std::optional<std::string>("Błąd starej ilości!"));
}

// tytulZaznaczenia stores the mark count in a column title and liczbaZTytulu reads it back; titles
// without the count read as 0.
TEST(BillGrid, MarkCountLivesInTheColumnTitle) {
  EXPECT_EQ(liczbaZTytulu(tytulZaznaczenia(3, 12)), 12);
  EXPECT_EQ(liczbaZTytulu("<IMG src=\"idx:2\">"), 0);
  EXPECT_EQ(liczbaZTytulu("<!--[@ZAZN:x]-->"), 0);
  WierszKoszyka w = wiersz(1, 2, 10);
  w.podrachunek = "9";
  // Image indexes are compared as bare numbers: 15 for sub-bill "9", 4 for no sub-bill and for
  // course 1, 11 for this row's split image.
  EXPECT_EQ(obrazekPodrachunku(w), 15);
  w.podrachunek = "";
  EXPECT_EQ(obrazekPodrachunku(w), 4);
  EXPECT_EQ(obrazekKolejnosci(1), 4);
  EXPECT_EQ(obrazekPodzialu(w), 11);
  // formatKrotki uses a decimal comma and drops trailing zeros, so 3 prints with no fraction.
  EXPECT_EQ(formatKrotki(2.5L), "2,5");
  EXPECT_EQ(formatKrotki(3), "3");
}

// With moving to the pool allowed, the pool button shows and wz and rs hide. Without it, with a
// roomsService value and the receipt list hidden, wz and rs show while gotowka and karnet hide.
TEST(BillButtons, WzOnlyWithoutPool) {
  SalesView s;
  UstawieniaRachunku u;
  u.przenoszenieNaBasen = true;
  auto w = widocznosc(u, s, true);
  EXPECT_TRUE(w.basen);
  EXPECT_FALSE(w.wz);
  EXPECT_FALSE(w.rs);
  s.roomsService = 10;
  u.przenoszenieNaBasen = false;
  u.listaParagonowWidoczna = false;
  w = widocznosc(u, s, true);
  EXPECT_TRUE(w.wz);
  EXPECT_TRUE(w.rs);
  EXPECT_FALSE(w.gotowka);
  EXPECT_FALSE(w.karnet);
}

// Buttons are numbered row by row, seven to a row: (1,5) is 5, (2,1) is 8 and (7,7) is 49. The
// second argument is added on top, so 98 + 5 gives 103. inicjaly splits names on | and ends each
// pair of letters with a comma; "Serwis" gives "SS", and Polish letters come through whole.
TEST(Tables, NumbersInitialsAndRooms) {
  EXPECT_EQ(numerStolika(pozycjaPrzycisku(1, 5), 2 * 49), 103);
  EXPECT_EQ(numerStolika(pozycjaPrzycisku(2, 1), 2 * 49), 106);
  EXPECT_EQ(numerStolika(pozycjaPrzycisku(7, 7), 0), 49);
  EXPECT_EQ(inicjaly("Anna Kowalska|Piotr Nowak"), "AK,PN,");
  EXPECT_EQ(inicjaly("Serwis"), "SS,");
  EXPECT_EQ(inicjaly("Łucja Żak"), "ŁŻ,");
}

// Typing 2,5 sets 2.5 on the current row. The sent quantity is that times the 0.5 given last in a,
// which is 1.25, and a "T" row is sent as "M".
TEST(ProductList, KeypadQuantityTimesDefaultSaleQuantity) {
  TLista l;
  PozycjaListy a{1, "T", "A", "B", 5, 10, "szt.", 0, "590", 0.5L};
  PozycjaListy b{2, "U", "B", "B", 8, 0, "szt.", 0, "", 1};
  l.ustaw({a, b});
  l.klawisz('2');
  l.klawisz(',');
  l.klawisz('5');
  auto w = l.doWyslania();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].typ, "M");
  EXPECT_DOUBLE_EQ(w[0].ilosc, 1.25);
  // The three cofnij calls take back the three typed characters.
  l.cofnij();
  l.cofnij();
  l.cofnij();
  l.ustawBiezacy(1);
  w = l.doWyslania();  // nothing chosen: the current row once
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].id, 2);
  EXPECT_EQ(w[0].typ, "U");
  EXPECT_DOUBLE_EQ(w[0].ilosc, 1.0);
  // znajdz makes the match the current row: "590" picks a, and "$U2" picks service 2.
  EXPECT_TRUE(l.znajdz("590"));
  EXPECT_EQ(l.biezacy(), 0);
  EXPECT_TRUE(l.znajdz("$U2"));
  EXPECT_EQ(l.biezacy(), 1);
  // A goods row is black, turns gray once its ilosc is 0, and the service row is navy.
  EXPECT_EQ(kolorPozycji(a), "black");
  a.ilosc = 0;
  EXPECT_EQ(kolorPozycji(a), "gray");
  EXPECT_EQ(kolorPozycji(b), "navy");
}

// Rows get keypad quantities 1, 2 and 3 before the send is stopped. Only the rows counted as added
// lose their quantity. The message names the first row not added, unless the failure has no text
// or its flag is false.
TEST(ProductList, StoppedSendUnchoosesOnlyTheAddedRows) {
  struct Przypadek {
    const char* opis;
    WynikWysylki wynik;
    std::vector<double> ilosci;  // chosen afterwards
    std::optional<std::string> komunikat;
  };
  const std::vector<Przypadek> przypadki{
      {"second failed",
       {Wynik::blad("Błąd dadawania pozycji!"), 1, true},
       {0, 2, 3},
       "Nie dodano pozycji: B"},
      {"option window left", {Wynik::blad({}), 1, true}, {0, 2, 3}, std::nullopt},
      {"first failed",
       {Wynik::blad("Błąd blokowania magazynu!"), 0, true},
       {1, 2, 3},
       "Nie dodano pozycji: A"},
      {"table lock refused", {Wynik::blad("zajęty"), 0, false}, {1, 2, 3}, std::nullopt},
  };
  for (const Przypadek& p : przypadki) {
    TLista l;
    l.ustaw({PozycjaListy{1, "T", "A"}, PozycjaListy{2, "T", "B"}, PozycjaListy{3, "T", "C"}});
    for (int r = 0; r < 3; ++r) {
      l.ustawBiezacy(r);
      l.klawisz(static_cast<char>('1' + r));
    }
    l.ustawBiezacy(0);
    const auto produkty = l.doWyslania();
    ASSERT_EQ(produkty.size(), 3u);
    EXPECT_EQ(l.poPrzerwanejWysylce(produkty, p.wynik), p.komunikat) << p.opis;
    EXPECT_EQ(l.ilosci(), p.ilosci) << p.opis;
    // label1 shows "1" only while the first row keeps its quantity.
    EXPECT_EQ(l.label1(), p.ilosci[0] > 0 ? "1" : "") << p.opis;
  }
  // A send of the current row alone names nothing: its own message says it.
  TLista l;
  l.ustaw({PozycjaListy{1, "T", "A"}});
  EXPECT_EQ(l.poPrzerwanejWysylce(l.doWyslania(), {Wynik::blad("Błąd dadawania pozycji!"), 0, true}),
            std::nullopt);
}

TEST(OptionWindow, OnlyGroupOMayStayEmpty) {
  EXPECT_EQ(sprawdzWyborOpcji('O', {}), std::nullopt);
  EXPECT_EQ(sprawdzWyborOpcji('A', {}),
            std::optional<std::string>("Musisz wybrać conajmniej jeden element!"));
  EXPECT_EQ(sprawdzWyborOpcji('A', {5}), std::nullopt);
  EXPECT_EQ(naglowekOpcji('O'), "Wybierz opcjonalne");
  EXPECT_EQ(naglowekOpcji('B'), "Wybierz z grupy");
  EXPECT_EQ(tekstDziennikaPowiazanych(false, 16, 78, "Zestaw", "Frytki"),
            "Włączono powiązaną (JXT) dla [16(78)] Zestaw, [Frytki]");
}

}  // namespace
}  // namespace vardum::sales
