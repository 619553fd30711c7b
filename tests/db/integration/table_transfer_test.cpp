/*
 * Integration tests of moving a table's basket rows out of JXT_KOSZYK onto three targets: an issue
 * note (przerzuc_stolik_na_wz), a guest's room basket (przerzuc_stolik_na_pokoj) and a pool basket
 * (przerzuc_wiersze_na_basen). Each transfer carries along the components in JXT_KOSZYK_POW, the
 * deposits in KAUCJE and the identification records in MAGAZYN_IDENTF_DOK. Their S and T kinds are
 * relabelled to those of the target (W/V, K/L or B/C), and the source rows are emptied. The tests
 * cover note numbering and series, VAT totals, confirmations and questions through test doubles,
 * and row filters. They also check that a failure midway leaves the basket, deposits and locks as
 * they were.
 */
#include "db/table_transfer.h"
#include "db/locks.h"
#include "db/stock.h"
#include "platform/settings_store.h"
#include "tests/db/integration/ops_fixture.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testops::OpsTest;

class IssueNote : public OpsTest {
 protected:
  // Transfers table 4 of BAR1 with operator op and a padded description. wh is an optional row
  // filter, and firma selects the firm.
  int wz(const std::string& wh = "", int firma = 1) {
    return przerzuc_stolik_na_wz(station(), ctx, firma, "BAR1", 4, op, "  Wydanie na zaplecze  ", wh);
  }
  // Year and month are read from the server, because notes are numbered within the server's
  // current month.
  int rok() { return one("select extract(year from current_date) from rdb$database").toInt(); }
  int miesiac() { return one("select extract(month from current_date) from rdb$database").toInt(); }
  // Seeds a note header so that numbering has an earlier number to continue from.
  void notatka(int firma, const std::string& seria, int r, int m, int nr) {
    exec("insert into WZ_NAG (FIRMA, SERIA, ROK, MIESIAC, NR) values (" + std::to_string(firma) + ", '" +
         seria + "', " + std::to_string(r) + ", " + std::to_string(m) + ", " + std::to_string(nr) + ")");
  }
  // Operator id 7 with prefix NW, the last fallback for the note series.
  OperatorWz op{7, "NW"};
};

// Gross is 10 × 3 = 30, less the 10% discount, giving 27. VAT is 27 × 23 / 123 = 5.049, rounded to
// 5.05. Net is 27 − 5.05 = 21.95.
TEST_F(IssueNote, TotalsOfTheNote) {
  wiersz(4, "Kawa", 10, 3, "23", 10);
  const int id = wz();
  ASSERT_GT(id, 0);
  const Value n = one("select NETTO, VAT from WZ_NAG where ID = " + std::to_string(id));
  EXPECT_EQ(n.array()[0].toNumber(), 21.95L);
  EXPECT_EQ(n.array()[1].toNumber(), 5.05L);
}

TEST_F(IssueNote, RatesThatAreNoNumberAreTaxedAtZero) {
  wiersz(4, "Woda lecznicza", 10, 1, "zw");
  wiersz(4, "Bilet", 5, 2, "np");
  wiersz(4, "Ciastko", 8.13L, 1, "8");
  const int id = wz();
  ASSERT_GT(id, 0);
  const Value n = one("select NETTO, VAT from WZ_NAG where ID = " + std::to_string(id));
  // 8.13 * 8 / 108 = 0.6022 -> 0.60
  EXPECT_EQ(n.array()[1].toNumber(), 0.60L);
  // Gross is 10 + 5 × 2 + 8.13 = 28.13. Taking off the 0.60 VAT leaves a net of 27.53; "zw" and
  // "np" add no tax.
  EXPECT_EQ(n.array()[0].toNumber(), 27.53L);
}

TEST_F(IssueNote, LinesComponentsDepositsAndIdentificationMoveAndTheBasketEmpties) {
  towar(100, "Kawa", 10);
  towar(101, "Mleko", 10);
  // Row of price 9 and quantity 2 for goods 100, with a component of 0.5 of goods 101. The row has
  // one filled and one empty deposit, the component has a deposit, and each has an identification
  // record.
  const int w = wiersz(4, "Kawa z mlekiem", 9, 2, "23", 0, 100);
  const int s = skladnik(w, 101, 0.5L);
  kaucja(w, "S", 2, 0);
  kaucja(w, "S", 0, 0);
  kaucja(s, "T", 1, 0);
  exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('S', " +
       std::to_string(w) + ", 100, 2)");
  exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('T', " +
       std::to_string(s) + ", 101, 1)");

  const int id = wz();
  ASSERT_GT(id, 0);
  const Value nag =
      one("select SERIA, NR, OPIS, KOMPUTER, ID_OPERATORA, FIRMA, NR_CALY from WZ_NAG where ID = " +
          std::to_string(id));
  // The series BR comes from the register of warehouse 10. The number starts at 1, and the
  // description is stored trimmed.
  EXPECT_EQ(nag.array()[0].toString(), "BR");
  EXPECT_EQ(nag.array()[1].toInt(), 1);
  EXPECT_EQ(nag.array()[2].toString(), "Wydanie na zaplecze");
  EXPECT_EQ(nag.array()[3].toString(), station().stationId());
  EXPECT_EQ(nag.array()[4].toInt(), 7);
  EXPECT_EQ(nag.array()[5].toInt(), 1);
  EXPECT_FALSE(nag.array()[6].isNull());

  const Value poz = one(
      "select ID, CENA_SPRZ_BRUTTO, CENA_ZAK_BRUTTO, ID_KOREKTY, ID_MAG, ILOSC, TYP, TYP_OPLATY, MC, PKWIU, "
      "VAT_SPRZ_OPIS, NAZWA from WZ_POZ where ID_NAG = " +
      std::to_string(id));
  ASSERT_EQ(poz.array().size(), 12u);
  const int idPoz = poz.array()[0].toInt();
  EXPECT_EQ(poz.array()[1].toNumber(), 9);
  EXPECT_EQ(poz.array()[2].toNumber(), 4.5L);
  // A fresh note row carries -1 as its correction id.
  EXPECT_EQ(poz.array()[3].toInt(), -1);
  EXPECT_EQ(poz.array()[4].toInt(), 100);
  EXPECT_EQ(poz.array()[5].toNumber(), 2);
  EXPECT_EQ(poz.array()[6].toString(), "M");
  EXPECT_EQ(poz.array()[7].toString(), "M");
  EXPECT_EQ(poz.array()[8].toString(), "N");
  EXPECT_EQ(poz.array()[9].toString(), "10.11");
  EXPECT_EQ(poz.array()[10].toString(), "23");
  EXPECT_EQ(poz.array()[11].toString(), "Kawa z mlekiem");

  const Value pow =
      one("select ID, ID_MAG, ILOSC, K_MAGAZYNOWE, VAT_SPRZ from WZ_POZ_POW where ID_WZ_POZ = " +
          std::to_string(idPoz));
  ASSERT_EQ(pow.array().size(), 5u);
  const int idPow = pow.array()[0].toInt();
  EXPECT_EQ(pow.array()[1].toInt(), 101);
  EXPECT_EQ(pow.array()[2].toNumber(), 0.5L);
  EXPECT_EQ(pow.array()[3].toString(), "330-1");

  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'W' and ID_POWIAZANE = " + std::to_string(idPoz)), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'V' and ID_POWIAZANE = " + std::to_string(idPow)), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE in ('S', 'T')"), 0);  // the empty one went with its row
  // Identification records are relabelled S to W for the row and T to V for the component.
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'W' and ID_DOK_POZ = " + std::to_string(idPoz)), 1);
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'V' and ID_DOK_POZ = " + std::to_string(idPow)), 1);
  // Both basket tables end up empty, and the note is queued in BUF_DOKUMENTY as WZ.
  EXPECT_EQ(count("JXT_KOSZYK"), 0);
  EXPECT_EQ(count("JXT_KOSZYK_POW"), 0);
  EXPECT_EQ(count("BUF_DOKUMENTY where RODZAJ = 'WZ' and ID_DOK = " + std::to_string(id)), 1);
}

// Last month's 9 does not count, so notes of firm 1 in BR start at 1 and then 2. Firm 2 continues
// from its 7 to 8, series XX from 3 to 4, and the new series NOWA starts at 1.
TEST_F(IssueNote, NumbersRestartPerMonthFirmAndSeries) {
  const int r = rok(), m = miesiac();
  const int poprzedniM = m == 1 ? 12 : m - 1, poprzedniR = m == 1 ? r - 1 : r;
  notatka(1, "BR", poprzedniR, poprzedniM, 9);  // last month
  notatka(2, "BR", r, m, 7);                    // another firm
  notatka(1, "XX", r, m, 3);                    // another series
  wiersz(4, "A", 1, 1);
  const int a = wz();
  EXPECT_EQ(one("select NR from WZ_NAG where ID = " + std::to_string(a)).toInt(), 1);
  wiersz(4, "B", 1, 1);
  const int b = wz();
  EXPECT_EQ(one("select NR from WZ_NAG where ID = " + std::to_string(b)).toInt(), 2);
  wiersz(4, "C", 1, 1);
  const int c = wz("", 2);
  EXPECT_EQ(one("select NR from WZ_NAG where ID = " + std::to_string(c)).toInt(), 8);
  exec("update MAGAZYNY_SPIS set REJESTR = 'XX' where ID = 10");
  wiersz(4, "D", 1, 1);
  const int d = wz();
  EXPECT_EQ(one("select NR from WZ_NAG where ID = " + std::to_string(d)).toInt(), 4);
  exec("update MAGAZYNY_SPIS set REJESTR = 'NOWA' where ID = 10");
  wiersz(4, "E", 1, 1);
  const int e = wz();
  EXPECT_EQ(one("select NR from WZ_NAG where ID = " + std::to_string(e)).toInt(), 1);
}

// With no register series, the forced prefix is trimmed and cut to two letters (" PFX " becomes
// PF). An empty prefix falls back to the operator's prefix. When both are blank the transfer
// answers -1 and its basket row stays, so only two notes exist.
TEST_F(IssueNote, SeriesFallsBackToForcedPrefixThenOperator) {
  exec("update MAGAZYNY_SPIS set REJESTR = null where ID = 10");
  struct Case {
    std::string wymus;
    std::string fk;
    std::string seria;  // empty: refused
  };
  const Case cases[] = {{" PFX ", "NW", "PF"}, {"", "NW", "NW"}, {"  ", " ", ""}};
  for (const Case& c : cases) {
    wiersz(4, "A", 1, 1);
    ctx.wymusPrefix = c.wymus;
    op.fk_prefix = c.fk;
    const int id = wz();
    if (c.seria.empty()) {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(count("JXT_KOSZYK"), 1);
    } else {
      ASSERT_GT(id, 0);
      EXPECT_EQ(one("select SERIA from WZ_NAG where ID = " + std::to_string(id)).toString(), c.seria);
    }
  }
  EXPECT_EQ(count("WZ_NAG"), 2);
}

TEST_F(IssueNote, RowFilterPicksTheRows) {
  const int a = wiersz(4, "A", 1, 1);
  const int b = wiersz(4, "B", 2, 1);
  wiersz(5, "Inny stolik", 3, 1);
  // Only row B, with gross 2 × 1, goes onto the note. Row A and the other table's row stay in the
  // basket.
  const int id = wz("ID = " + std::to_string(b));
  ASSERT_GT(id, 0);
  EXPECT_EQ(count("WZ_POZ"), 1);
  EXPECT_EQ(one("select NETTO + VAT from WZ_NAG").toNumber(), 2);
  EXPECT_EQ(count("JXT_KOSZYK where ID = " + std::to_string(a)), 1);
  EXPECT_EQ(count("JXT_KOSZYK"), 2);
}

// The basket delete fails last, after the note was written. Everything is rolled back and the
// numbering lock WZ_NR_BR is free again for another TUnikat.
TEST_F(IssueNote, FailureMidwayKeepsNothingAndNoLock) {
  const int w = wiersz(4, "Kawa", 9, 2);
  skladnik(w, 101, 1);
  kaucja(w, "S", 1, 0);
  psuj("JXT_KOSZYK", "delete");
  EXPECT_EQ(wz(), -1);
  EXPECT_EQ(count("WZ_NAG"), 0);
  EXPECT_EQ(count("WZ_POZ"), 0);
  EXPECT_EQ(count("JXT_KOSZYK"), 1);
  EXPECT_EQ(count("JXT_KOSZYK_POW"), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'S'"), 1);
  TUnikat inny(station());
  EXPECT_TRUE(inny.Dodaj("WZ_NR_BR", 0, -1, 0));
}

TEST_F(IssueNote, ClosedConnectionAnswersMinusOne) {
  wiersz(4, "A", 1, 1);
  station().close();
  EXPECT_EQ(wz(), -1);
}

class CrossStationTransfer : public IssueNote {};

// While another station holds the numbering lock the transfer answers -1 and writes nothing. Once
// that lock is free, the refused station holds none of its own and the transfer succeeds.
TEST_F(CrossStationTransfer, NumberingHeldByAnotherStationKeepsNothing) {
  wiersz(4, "Kawa", 9, 2);
  auto drugi = openStation();
  TUnikat blokada(*drugi);
  ASSERT_TRUE(blokada.Dodaj("WZ_NR_BR", 0, 3, 0));
  EXPECT_EQ(wz(), -1);
  EXPECT_EQ(count("WZ_NAG"), 0);
  EXPECT_EQ(count("JXT_KOSZYK"), 1);
  blokada.Zwolnij();
  // The refused station left no lock of its own.
  EXPECT_TRUE(blokada.Dodaj("WZ_NR_BR", 0, 3, 0));
  blokada.Zwolnij();
  EXPECT_GT(wz(), 0);
}

// ---- guest's room basket --------------------------------------------------

class Drukarka : public DrukarkaPotwierdzen {
 public:
  // Answer given for every printout. false simulates a failed print.
  bool wynik = true;
  std::vector<Potwierdzenie> wydruki;
  // Records each confirmation sent, including copies.
  bool DrukujPotwierdzenie(const Potwierdzenie& p) override {
    wydruki.push_back(p);
    return wynik;
  }
};

class Odpowiedzi : public Pytania {
 public:
  std::vector<bool> odpowiedzi;
  std::vector<std::string> zadane;
  // Each question must offer two answers with yes as the default. Answers come from the script in
  // order, and yes is given once the script runs out.
  bool pytanie(bool dwa, const std::string& tekst, bool domyslny_tak) override {
    EXPECT_TRUE(dwa);
    EXPECT_TRUE(domyslny_tak);
    zadane.push_back(tekst);
    const bool o = odpowiedzi.empty() ? true : odpowiedzi.front();
    if (!odpowiedzi.empty()) odpowiedzi.erase(odpowiedzi.begin());
    return o;
  }
};

// Guest 40, Jan Kowalski, lives in room 3, numbered 12. w1 is coffee for goods 100 with component
// s1 and deposits on both, and w2 is a service row of type U. The operator name is longer than 30
// characters to check truncation.
class RoomTransfer : public OpsTest {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    exec("insert into POKOJE (ID, NUMER) values (3, '12')");
    exec("insert into KURACJUSZE (ID, NAZWISKO, IMIE, ID_POKOJU1) values (40, 'Kowalski', 'Jan', 3)");
    w1 = wiersz(4, "Kawa", 9, 2, "23", 0, 100);
    s1 = skladnik(w1, 101, 0.5L);
    w2 = wiersz(4, "Masaż", 50, 1, "zw", 10, 0, "U");
    kaucja(w1, "S", 1, 0);
    kaucja(s1, "T", 2, 0);
    exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('S', " +
         std::to_string(w1) + ", 100, 2)");
    a.bar = "BAR1";
    a.stolik = 4;
    a.pokoj = 40;
    a.op1 = "Nowak Anna z bardzo długim nazwiskiem";
    a.seria = "NW";
    uslugi.drukarka = &drukarka;
    uslugi.pytania = &pytania;
  }
  // Writes the printer settings for station 1: printer kind, and whether a confirmation is printed
  // on transfers to a room.
  void potwierdzenia(int rodzaj, bool wlaczone) {
    platform::SettingsStore s;
    s.writeInteger("DrukarkaFiskalna", "RodzajDrukarki_1", rodzaj);
    s.writeBool("DrukarkaFiskalna", "DrukujPotwierdznieGdyNaPokoj_1", wlaczone);
  }
  WynikNaPokoj przenies() { return przerzuc_stolik_na_pokoj(station(), ctx, a, uslugi); }

  int w1 = 0, s1 = 0, w2 = 0;
  PrzeniesienieNaPokoj a;
  Drukarka drukarka;
  Odpowiedzi pytania;
  UslugiPokoju uslugi;
};

TEST_F(RoomTransfer, RowsMoveToTheGuestsBasket) {
  potwierdzenia(3, false);
  ASSERT_EQ(przenies(), WynikNaPokoj::Przeniesiono);
  EXPECT_TRUE(drukarka.wydruki.empty());
  EXPECT_TRUE(pytania.zadane.empty());
  EXPECT_EQ(count("JXT_KOSZYK"), 0);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK where ID_KURACJUSZA = 40"), 2);
  const Value k = one(
      "select ID, SERIA, OPERATOR, ZAZNACZONY, PKWIU, KOMPUTER, ID_MAG, VAT_SPRZ, DATA_WPISU, CENA, ILOSC, "
      "NAZWA, J_M from KURACJUSZE_KOSZYK where NAZWA = 'Kawa'");
  ASSERT_EQ(k.array().size(), 13u);
  const int idK = k.array()[0].toInt();
  EXPECT_EQ(k.array()[1].toString(), "NW");
  // The operator is cut to its first 30 characters.
  EXPECT_EQ(k.array()[2].toString(), "Nowak Anna z bardzo długim naz");
  EXPECT_EQ(k.array()[3].toString(), "N");
  EXPECT_EQ(k.array()[4].toString(), "10.11");
  EXPECT_EQ(k.array()[5].toString(), "00-11-22-33-44-55");
  EXPECT_EQ(k.array()[6].toInt(), 100);
  // The rate "23" is stored as the number 23 in VAT_SPRZ.
  EXPECT_EQ(k.array()[7].toInt(), 23);
  EXPECT_EQ(k.array()[8].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
  EXPECT_EQ(k.array()[9].toNumber(), 9);
  EXPECT_EQ(k.array()[10].toNumber(), 2);
  EXPECT_EQ(k.array()[12].toString(), "szt");
  // The service row carries no goods id.
  EXPECT_TRUE(one("select ID_MAG from KURACJUSZE_KOSZYK where NAZWA = 'Masaż'").isNull());

  const Value p =
      one("select ID, ID_MAG, ILOSC, K_MAGAZYNOWE from KURACJUSZE_KOSZYK_POW where ID_KURACJUSZE_KOSZYK = " +
          std::to_string(idK));
  ASSERT_EQ(p.array().size(), 4u);
  const int idP = p.array()[0].toInt();
  EXPECT_EQ(p.array()[1].toInt(), 101);
  EXPECT_EQ(p.array()[3].toString(), "330-1");
  // Deposits are relabelled S to K and T to L, and the row's identification record moves to kind
  // K.
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'K' and ID_POWIAZANE = " + std::to_string(idK)), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'L' and ID_POWIAZANE = " + std::to_string(idP)), 1);
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'K' and ID_DOK_POZ = " + std::to_string(idK)), 1);
}

// The first question asks for a copy and the second for the transfer; answering no to both gives
// Rezygnacja. One confirmation with both rows is printed. The basket and deposits stay, and one
// HISTORIA line names the guest and room.
TEST_F(RoomTransfer, DeclinedAfterThePrintoutLeavesTheBasketAndOneJournalLine) {
  potwierdzenia(3, true);
  pytania.odpowiedzi = {false, false};
  EXPECT_EQ(przenies(), WynikNaPokoj::Rezygnacja);
  ASSERT_EQ(drukarka.wydruki.size(), 1u);
  const Potwierdzenie& p = drukarka.wydruki[0];
  EXPECT_EQ(p.firma, 1);
  EXPECT_EQ(p.kuracjusz, "Jan Kowalski");
  EXPECT_EQ(p.pokoj, "12");
  EXPECT_EQ(p.bar, "BAR1");
  EXPECT_EQ(p.oper, a.op1);
  ASSERT_EQ(p.pozycje.size(), 2u);
  EXPECT_EQ(pytania.zadane, (std::vector<std::string>{"Wydrukować kopię potwierdzenia?",
                                                      "Przenieść towary na koszyk Jan Kowalski?"}));
  EXPECT_EQ(count("JXT_KOSZYK"), 2);
  EXPECT_EQ(count("JXT_KOSZYK_POW"), 1);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 0);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE in ('S', 'T')"), 2);
  EXPECT_EQ(count("HISTORIA"), 1);
  const Value h = one("select CO_ZROBIONO, GDZIE, OPERATOR from HISTORIA");
  EXPECT_EQ(h.array()[0].toString(),
            "Rezygnacja przeniesienia na koszyk po wydr. potw. dla Jan Kowalski pok.:12");
  EXPECT_EQ(h.array()[1].toString(), "JXT");
  EXPECT_EQ(h.array()[2].toString(), "Nowak Anna z bardzo długim naz");
}

// Yes to the copy prints a second confirmation, and yes to the transfer moves both rows.
TEST_F(RoomTransfer, CopyAndTransferAfterThePrintout) {
  potwierdzenia(3, true);
  pytania.odpowiedzi = {true, true};
  EXPECT_EQ(przenies(), WynikNaPokoj::Przeniesiono);
  EXPECT_EQ(drukarka.wydruki.size(), 2u);
  EXPECT_EQ(count("JXT_KOSZYK"), 0);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 2);
}

// A failed printout answers Blad before any question is asked, and it moves and logs nothing.
TEST_F(RoomTransfer, FailedPrintoutMovesNothing) {
  potwierdzenia(3, true);
  drukarka.wynik = false;
  EXPECT_EQ(przenies(), WynikNaPokoj::Blad);
  EXPECT_TRUE(pytania.zadane.empty());
  EXPECT_EQ(count("JXT_KOSZYK"), 2);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 0);
  EXPECT_EQ(count("HISTORIA"), 0);
}

// Printer kind 2 with confirmations switched on prints nothing and moves the rows.
TEST_F(RoomTransfer, OnlyPrinterKindThreePrintsConfirmations) {
  potwierdzenia(2, true);
  EXPECT_EQ(przenies(), WynikNaPokoj::Przeniesiono);
  EXPECT_TRUE(drukarka.wydruki.empty());
}

TEST_F(RoomTransfer, RowFilterPicksTheRows) {
  a.wh = "ID = " + std::to_string(w2);
  EXPECT_EQ(przenies(), WynikNaPokoj::Przeniesiono);
  EXPECT_EQ(count("JXT_KOSZYK where ID = " + std::to_string(w1)), 1);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 1);
}

// The component insert fails midway. Rows, deposits and identification records all stay in their S
// and T form.
TEST_F(RoomTransfer, FailureMidwayKeepsNothing) {
  psuj("KURACJUSZE_KOSZYK_POW");
  EXPECT_EQ(przenies(), WynikNaPokoj::Blad);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 0);
  EXPECT_EQ(count("JXT_KOSZYK"), 2);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE in ('S', 'T')"), 2);
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'S'"), 1);
}

// The rows of a signed printout go exactly: a row added to the table since
// (by another station) stops the transfer; the listed number moves.
TEST_F(RoomTransfer, ListedRowsMoveOnlyWhileTheTableStillHoldsThem) {
  // The filter matches two rows but three are declared, so the transfer is refused. With the right
  // count of 2 it goes through.
  a.wh = "ID in (" + std::to_string(w1) + "," + std::to_string(w2) + ")";
  a.wierszy = 3;
  EXPECT_EQ(przenies(), WynikNaPokoj::Blad);
  EXPECT_EQ(count("JXT_KOSZYK"), 2);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 0);
  a.wierszy = 2;
  EXPECT_EQ(przenies(), WynikNaPokoj::Przeniesiono);
  EXPECT_EQ(count("KURACJUSZE_KOSZYK"), 2);
}

// ---- pool basket -----------------------------------------------------------

class PoolTransfer : public RoomTransfer {
 protected:
  // Runs the pool transfer for pool 7 in its own committed write transaction and returns how many
  // rows moved.
  int przenies(const std::string& wh = "") {
    Transaction tr = station().newTransaction(TxKind::Write);
    const int n = przerzuc_wiersze_na_basen(tr, "BAR1", 4, wh, 7);
    tr.commit();
    return n;
  }
};

TEST_F(PoolTransfer, RowsDepositsAndIdentificationFollowToThePool) {
  EXPECT_EQ(przenies(), 2);
  EXPECT_EQ(count("JXT_KOSZYK"), 0);
  EXPECT_EQ(count("JXT_KOSZYK_POW"), 0);
  const Value k = one("select ID, ID_MAG, CENA, ILOSC, PKWIU, TYP from BASEN_KOSZYK where NAZWA = 'Kawa'");
  ASSERT_EQ(k.array().size(), 6u);
  const int idB = k.array()[0].toInt();
  EXPECT_EQ(k.array()[1].toInt(), 100);
  EXPECT_EQ(k.array()[2].toNumber(), 9);
  EXPECT_EQ(k.array()[3].toNumber(), 2);
  EXPECT_EQ(k.array()[5].toString(), "M");
  EXPECT_EQ(count("BASEN_KOSZYK where ID_BASEN = 7"), 2);
  const int idC =
      one("select ID from BASEN_KOSZYK_POW where ID_BASEN_KOSZYK = " + std::to_string(idB)).toInt();
  // Deposits are relabelled S to B and T to C.
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'B' and ID_POWIAZANE = " + std::to_string(idB)), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'C' and ID_POWIAZANE = " + std::to_string(idC)), 1);
  // The identification records move like those of every other transfer.
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'B' and ID_DOK_POZ = " + std::to_string(idB)), 1);
  // No S identification record remains in the table after the move.
  EXPECT_EQ(count("MAGAZYN_IDENTF_DOK where TYP_DOK = 'S'"), 0);
}

TEST_F(PoolTransfer, FilterPicksTheRows) {
  // The filter moves only w2, so one row moves and w1 stays in the table's basket.
  EXPECT_EQ(przenies("ID = " + std::to_string(w2)), 1);
  EXPECT_EQ(count("JXT_KOSZYK"), 1);
  EXPECT_EQ(count("BASEN_KOSZYK"), 1);
}

}  // namespace
}  // namespace vardum::db
