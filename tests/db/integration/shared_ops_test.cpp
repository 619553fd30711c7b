/*
 * Integration tests of the shared station operations, run against a test database through the
 * OpsTest fixture. The fixture supplies station(), exec(), one(), count() and row builders such as
 * towar and kaucja. Each test seeds tables with raw SQL, calls one operation and checks either its
 * answer or the rows it left behind. Several tests then close the station to check the answer
 * given on a closed connection, which is a fallback value rather than an exception. OknoOpcji
 * scripts the option window that wybierz_powiazane consults and records every question, so the
 * tests can assert which groups were asked and in what order.
 */
#include "db/shared_ops.h"
#include "db/payment_row.h"
#include "db/requery.h"
#include "tests/db/integration/ops_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace vardum::db {
namespace {

using testops::OpsTest;

class SharedOps : public OpsTest {};

// Two calls in a row must give consecutive positive numbers, so each call to zwroc_nr_bonu
// advances the ticket counter by exactly one.
TEST_F(SharedOps, OrderTicketNumbersFollowEachOther) {
  const int a = zwroc_nr_bonu(station());
  const int b = zwroc_nr_bonu(station());
  EXPECT_GT(a, 0);
  EXPECT_EQ(b, a + 1);
}

// Leading and trailing spaces are stripped. A blank value, a NULL column, an absent key and a
// closed station all answer an empty string.
TEST_F(SharedOps, AuxiliaryFieldIsTrimmedAndEmptyWhenMissingOrBlank) {
  exec("insert into POMOCNICZA (POLE, P_STRING100) values ('FTP_LOCAL', '  ftp.uzdrowisko.pl  ')");
  exec("insert into POMOCNICZA (POLE, P_STRING100) values ('PUSTE', '   ')");
  exec("insert into POMOCNICZA (POLE) values ('NULL_')");
  EXPECT_EQ(pomocnicza_zwroc_pole_string(station(), "FTP_LOCAL"), "ftp.uzdrowisko.pl");
  EXPECT_EQ(pomocnicza_zwroc_pole_string(station(), "PUSTE"), "");
  EXPECT_EQ(pomocnicza_zwroc_pole_string(station(), "NULL_"), "");
  EXPECT_EQ(pomocnicza_zwroc_pole_string(station(), "BRAK"), "");
  // After close, the key that answered a moment ago yields "", so a closed connection reads as an
  // absent value and nothing throws.
  station().close();
  EXPECT_EQ(pomocnicza_zwroc_pole_string(station(), "FTP_LOCAL"), "");
}

// Until a description is stored, the identifier itself is returned as the description.
TEST_F(SharedOps, StationDescriptionIsTheIdentifierUntilOneIsGiven) {
  const std::string id = "AA-BB-CC-DD-EE-FF";
  EXPECT_EQ(zwroc_opis_komputera(station(), id), id);
  nadaj_opis_komputera(station(), id, "Kawiarnia przy pijalni");
  EXPECT_EQ(zwroc_opis_komputera(station(), id), "Kawiarnia przy pijalni");
  // Only the first 50 characters are kept, counted as characters.
  const std::string dlugi = std::string(48, 'x') + "łóżko";
  // 48 'x' plus the five letters of "łóżko" make 53 characters. Keeping 50 leaves the 48 'x' and
  // "łó", which is 52 bytes in UTF-8. A cut at 50 bytes would keep only "ł", so the stored value
  // shows the limit counts characters.
  nadaj_opis_komputera(station(), id, dlugi);
  EXPECT_EQ(zwroc_opis_komputera(station(), id), std::string(48, 'x') + "łó");
  // With the station closed, reading falls back to the identifier, and setting a description only
  // has to return without throwing.
  station().close();
  EXPECT_EQ(zwroc_opis_komputera(station(), id), id);
  nadaj_opis_komputera(station(), id, "ignored while closed");
}

// The goods row built by the fixture lies in warehouse 10. Unknown goods and a closed station both
// answer -1.
TEST_F(SharedOps, WarehouseOfGoods) {
  towar(100, "Kawa", 5);
  EXPECT_EQ(zwroc_magazyn(station(), 100), 10);
  EXPECT_EQ(zwroc_magazyn(station(), 999), -1);
  station().close();
  EXPECT_EQ(zwroc_magazyn(station(), 100), -1);
}

// A multiplier of 0 is stored as 1 in BUF_DOKUMENTY, while a multiplier of 3 is kept. An unknown
// procedure answers false.
TEST_F(SharedOps, ProcedureRunsWithOrWithoutMultiplier) {
  EXPECT_TRUE(wykonaj_procedure(station(), "BUF_WZ", 41, 0));
  EXPECT_TRUE(wykonaj_procedure(station(), "BUF_DET", 42, 3));
  EXPECT_EQ(one("select MNOZNIK from BUF_DOKUMENTY where ID_DOK = 41 and RODZAJ = 'WZ'").toInt(), 1);
  EXPECT_EQ(one("select MNOZNIK from BUF_DOKUMENTY where ID_DOK = 42 and RODZAJ = 'DET'").toInt(), 3);
  EXPECT_FALSE(wykonaj_procedure(station(), "BRAK_TAKIEJ", 1, 0));
}

// Every name here is refused by both the check and wykonaj_procedure: empty, with punctuation, a
// space or quotes, or starting with a digit. BUF_DOKUMENTY staying empty at the end shows that
// none of them ran.
TEST_F(SharedOps, ProcedureNameMustBeAPlainIdentifier) {
  for (const char* nazwa : {"", "BUF_WZ(1); --", "BUF WZ", "1BUF", "\"BUF_WZ\"", "BUF_WZ;"}) {
    EXPECT_FALSE(jestIdentyfikatorem(nazwa)) << nazwa;
    EXPECT_FALSE(wykonaj_procedure(station(), nazwa, 1, 0)) << nazwa;
  }
  EXPECT_TRUE(jestIdentyfikatorem("BUF_KASA"));
  EXPECT_TRUE(jestIdentyfikatorem("A$1"));
  // A 64-letter name is refused although each character is allowed, so the check also bounds the
  // length.
  EXPECT_FALSE(jestIdentyfikatorem(std::string(64, 'A')));
  EXPECT_EQ(count("BUF_DOKUMENTY"), 0);
}

TEST_F(SharedOps, MaximumDiscount) {
  towar(100, "Kawa", 5, 15);       // limit 15
  towar(101, "Ciasto", 5, 0);      // no discount
  towar(102, "Woda", 5, 20, "T");  // free pricing
  towar(103, "Sok", 5, -3);        // negative limit counts 0
  exec("insert into USLUGI (ID, MAGAZYN, NAZWA, MAX_RABAT) values (200, 20, 'Masaż', 30)");
  exec(
      "insert into USLUGI (ID, MAGAZYN, NAZWA, MAX_RABAT, MODYFIKACJA_CENY) values (201, 20, 'Sauna', 5, "
      "'T')");
  exec("insert into WZ_NAG (ID, FIRMA, SERIA, ROK, MIESIAC) values (1, 1, 'BR', 2024, 3)");
  exec("insert into WZ_POZ (ID, ID_NAG, ID_MAG, TYP) values (500, 1, 100, 'M')");
  exec("insert into WZ_POZ (ID, ID_NAG, ID_MAG, TYP) values (501, 1, 200, 'U')");
  // id is looked up in the table chosen by the pair typ/oplata, and expected is compared exactly
  // as a long double.
  struct Case {
    int id;
    char typ;
    char oplata;
    long double expected;
  };
  // Payments F, G, V and R allow 99.99 for any goods. Payment M reads the goods limit: 15, 0,
  // 99.99 under free pricing, 0 for a negative limit or a missing row. Payment Q reads goods or
  // services depending on typ. Payment U reads the service, except with typ W, which reads the
  // issue-note row. Row 500 there has TYP M and leads to goods 100 (15); row 501 has TYP U and
  // leads to service 200 (30).
  const Case cases[] = {
      {100, 'M', 'F', 99.99L}, {100, 'M', 'G', 99.99L}, {100, 'M', 'V', 99.99L}, {100, 'M', 'R', 99.99L},
      {100, 'M', 'M', 15},     {101, 'M', 'M', 0},      {102, 'M', 'M', 99.99L}, {103, 'M', 'M', 0},
      {999, 'M', 'M', 0},      {100, 'M', 'Q', 15},     {200, 'U', 'Q', 30},     {201, 'U', 'Q', 99.99L},
      {200, 'M', 'U', 30},     {500, 'W', 'U', 15},     {501, 'W', 'U', 30},     {999, 'W', 'U', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zwroc_max_rabat(station(), c.id, c.typ, c.oplata), c.expected)
        << c.id << " " << c.typ << " " << c.oplata;
}

// When the payment is Q but typ is unknown, the message names the payment and then typ. When the
// payment itself is unknown, it names only the payment.
TEST_F(SharedOps, MaximumDiscountRefusesUnknownKinds) {
  try {
    zwroc_max_rabat(station(), 1, 'X', 'Q');
    FAIL();
  } catch (const NieznanyTypOplaty& e) {
    EXPECT_STREQ(e.what(), "Unrecognized type of payment: Q X");
  }
  try {
    zwroc_max_rabat(station(), 1, 'M', 'Z');
    FAIL();
  } catch (const NieznanyTypOplaty& e) {
    EXPECT_STREQ(e.what(), "Unrecognized type of payment: Z");
  }
}

// The option window answers from a script and records what it was asked; a
// group without a scripted answer is left without one.
class OknoOpcji : public OpcjePowiazanych {
 public:
  // Scripted answer for each option group. A group missing from this map makes wybierz return
  // nullopt.
  std::map<char, std::vector<int>> odpowiedzi;
  // Each question as service id, group letter and service name joined together, in the order
  // asked.
  std::vector<std::string> pytania;
  std::optional<std::vector<int>> wybierz(int id_uslugi, char grupa, const std::string& nazwa) override {
    pytania.push_back(std::to_string(id_uslugi) + grupa + nazwa);
    const auto o = odpowiedzi.find(grupa);
    if (o == odpowiedzi.end()) return std::nullopt;
    return o->second;
  }
};

// Entries of group N are never offered: nothing is asked, and the incoming list (77 here) ends up
// empty, so the call resets it.
TEST_F(SharedOps, RelatedGoodsOfGroupNAskNothing) {
  exec("insert into USLUGI (ID, MAGAZYN, NAZWA) values (300, 20, 'Obiad')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (1, 300, 100, 'N')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (2, 300, 101, 'N')");
  OknoOpcji okno;
  std::vector<int> lista{77};
  EXPECT_TRUE(wybierz_powiazane(station(), 300, lista, okno));
  EXPECT_TRUE(lista.empty());
  EXPECT_TRUE(okno.pytania.empty());
}

TEST_F(SharedOps, RelatedGoodsOptionGroups) {
  exec("insert into USLUGI (ID, MAGAZYN, NAZWA) values (300, 20, 'Obiad dnia')");
  // A: one member, taken without asking. B: two members, asked. O: one
  // member, asked all the same. C: its only member is switched off.
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (11, 300, 100, 'A')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (12, 300, 101, 'B')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (13, 300, 102, 'B')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (14, 300, 103, 'O')");
  exec(
      "insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA, WYLACZONA) values (15, 300, "
      "104, "
      "'C', 'T')");
  exec("insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, OPCJE_GRUPA) values (16, 300, 105, 'N')");
  OknoOpcji okno;
  // Group B answers with entry 13 of its two. Group O answers with an empty choice, which still
  // counts as an answer.
  okno.odpowiedzi['B'] = {13};
  okno.odpowiedzi['O'] = {};
  std::vector<int> lista;
  EXPECT_TRUE(wybierz_powiazane(station(), 300, lista, okno));
  // The result holds 11 from A and then 13 from B. O's empty answer, the switched-off C and the N
  // entry add nothing.
  EXPECT_EQ(lista, (std::vector<int>{11, 13}));
  // Only B and O are asked, B first, with the service name read from USLUGI.
  EXPECT_EQ(okno.pytania, (std::vector<std::string>{"300BObiad dnia", "300OObiad dnia"}));
  // A window left without an answer ends the choice: the later groups are
  // not asked.
  okno.odpowiedzi.erase('B');
  okno.pytania.clear();
  // A group left without an answer makes the whole call answer false.
  EXPECT_FALSE(wybierz_powiazane(station(), 300, lista, okno));
  EXPECT_EQ(okno.pytania, (std::vector<std::string>{"300BObiad dnia"}));
}

// Deposits of row 5 of kind S move to row 900 of kind D, except the one whose two quantities are
// both zero. Rows of another id or kind are untouched.
TEST_F(SharedOps, DepositsWithBothQuantitiesZeroStayBehind) {
  kaucja(5, "S", 2, 0);
  kaucja(5, "S", 0, 1);
  kaucja(5, "S", 0, 0);
  kaucja(6, "S", 1, 0);
  kaucja(5, "T", 1, 0);
  {
    // kaucje_przepnij works inside the caller's write transaction, and only the commit makes the
    // move visible to count().
    Transaction tr = station().newTransaction(TxKind::Write);
    kaucje_przepnij(tr, 5, 900, 'S', 'D');
    tr.commit();
  }
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'D' and ID_POWIAZANE = 900"), 2);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'S' and ID_POWIAZANE = 5"), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'S' and ID_POWIAZANE = 6"), 1);
  EXPECT_EQ(count("KAUCJE where TYP_POWIAZANE = 'T' and ID_POWIAZANE = 5"), 1);
}

// One row is kept per payment kind: the second G replaces 12.5 with 20. Cash G takes KP_GOTOWKA of
// register BR, and K takes the account of payment form K. R at 0.0049 stores nothing while K at
// 0.005 is kept. A later K of 0.004 removes the stored K row.
TEST_F(SharedOps, PaymentRowIsStoredUpdatedAndRemoved) {
  exec("insert into FK_REJETRY (ID, REJESTR, KP_GOTOWKA) values (1, 'BR', '100-1')");
  exec("insert into FK_FORMY_PL (KLUCZ, NAZWA, KONTO) values ('K', 'Karta', '149-2')");
  exec("insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC) values (50, 1, 'BR', 2024, 3)");
  Transaction tr = station().newTransaction(TxKind::Write);
  EXPECT_TRUE(zapisz_platnosc(station(), tr, 50, 'G', 12.5L));
  EXPECT_TRUE(zapisz_platnosc(station(), tr, 50, 'K', 0.005L));
  EXPECT_TRUE(zapisz_platnosc(station(), tr, 50, 'G', 20.0L));
  EXPECT_TRUE(zapisz_platnosc(station(), tr, 50, 'R', 0.0049L));
  tr.commit();
  EXPECT_EQ(count("DET_NAG_PL"), 2);
  EXPECT_EQ(one("select KWOTA from DET_NAG_PL where RODZAJ = 'G'").toNumber(), 20.0L);
  EXPECT_EQ(one("select KONTO from DET_NAG_PL where RODZAJ = 'G'").toString(), "100-1");
  EXPECT_EQ(one("select KONTO from DET_NAG_PL where RODZAJ = 'K'").toString(), "149-2");

  Transaction tr2 = station().newTransaction(TxKind::Write);
  EXPECT_TRUE(zapisz_platnosc(station(), tr2, 50, 'K', 0.004L));
  tr2.commit();
  EXPECT_EQ(count("DET_NAG_PL where RODZAJ = 'K'"), 0);
}

TEST_F(SharedOps, RequeryKeepsTheRowByKeyOrByNumber) {
  for (int i = 1; i <= 5; ++i)
    exec("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('M" + std::to_string(i) + "', 'o')");
  // The key column is selected as ID, the field that the calls without a key name rely on.
  Query q = station().newQuery(TxKind::ReadOnly, "select MAC as ID, OPIS from KOMPUTERY_OPIS order by MAC");
  q.open();
  q.moveTo(3);  // M3
  exec("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('M0', 'nowy')");
  // Inserting M0 pushes M3 from row 3 to row 4, and the requery follows the key rather than the
  // row number.
  RequeryKeepingPosition(q);
  EXPECT_EQ(q.recNo(), 4);
  // Only two characters are compared because the value comes back padded with spaces.
  EXPECT_EQ(q.field("ID").toString().substr(0, 2), "M3");

  exec("delete from KOMPUTERY_OPIS where MAC = 'M3'");
  RequeryKeepingPosition(q);  // gone: same row number
  EXPECT_EQ(q.recNo(), 4);
  EXPECT_EQ(q.field("ID").toString().substr(0, 2), "M4");

  // last() sits on M5. After M4 and M5 go, only three rows remain, and the position clamps to the
  // last of them.
  q.last();
  exec("delete from KOMPUTERY_OPIS where MAC in ('M4', 'M5')");
  RequeryKeepingPosition(q);  // fewer rows now: the last
  EXPECT_EQ(q.recNo(), q.recordCount());
  EXPECT_EQ(q.recordCount(), 3);

  // The key given explicitly is padded like the stored column value, and it lands on M0 at row 1.
  RequeryKeepingPosition(q, "ID", Value("M0" + std::string(15, ' ')));
  EXPECT_EQ(q.recNo(), 1);
}

// The key may be numeric. A table emptied since the last open leaves the query open but empty.
TEST_F(SharedOps, RequeryByNumericKey) {
  towar(100, "A", 1);
  towar(101, "B", 1);
  towar(102, "C", 1);
  Query q = station().newQuery(TxKind::ReadOnly, "select ID, NAZWA from MAGAZYN order by ID");
  q.open();
  RequeryKeepingPosition(q, "ID", Value(102));
  EXPECT_EQ(q.field("NAZWA").toString(), "C");
  exec("delete from MAGAZYN");
  RequeryKeepingPosition(q);
  EXPECT_TRUE(q.isEmpty());
}

}  // namespace
}  // namespace vardum::db
