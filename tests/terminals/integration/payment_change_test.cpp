// Payment form change of an issued receipt on a real database: the cash
// document it books, the payment rows it rewrites, and every refusal
// (nothing written), including a second station or a stale list.
#include "terminals/payment_change.h"

#include "db/locks.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace vardum;
using namespace vardum::terminals;

namespace {

// Each test runs on a database prepared by DatabaseTest, plus a register for series PA with
// account 100 and account 149; cash-out notes book 149 against 100, and cash-in notes book the
// reverse.
class ZmianaPlatnosci : public vardum::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec(
        "insert into FK_REJETRY (ID, REJESTR, NAZWA, KONTO_KASA, KP_GOTOWKA) values (1, 'PA', 'Bar', '100', "
        "'149')");
  }

  // A receipt of series PA with payment rows; returns its id.
  int paragon(int nr, std::initializer_list<std::pair<const char*, const char*>> platnosci,
              const std::string& dodatkowo = {}) {
    // Ids count up from 1 within each test, so receipts made in a loop never collide.
    const int id = ++FOstatni;
    // dodatkowo set to "zaksiegowany" marks the receipt posted, "faktura" links it to invoice 77,
    // and anything else leaves it unposted and unlinked; month 3 shows up as /03/ in the cash
    // document text.
    exec(
        "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, ID_ZATWIERDZIL, ZAKSIEGOWANY, "
        "ID_FK) values (" +
        std::to_string(id) + ", 1, 'PA', extract(year from current_date), 3, " + std::to_string(nr) +
        ", 30, 0, 2, " + (dodatkowo == "zaksiegowany" ? "'T'" : "'N'") + ", " +
        (dodatkowo == "faktura" ? "77" : "null") + ")");
    // The amount is spliced into the SQL as a number literal, so callers pass it as plain numeric
    // text.
    for (const auto& [rodzaj, kwota] : platnosci)
      exec("insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (" + std::to_string(id) + ", '" + rodzaj +
           "', " + kwota + ")");
    return id;
  }

  // Returns the first value of the query as text.
  std::string jeden(const std::string& sql) {
    db::Value v;
    station().oneValue(sql, "", {}, v);
    return v.toString();
  }
  // The query must yield a number, or std::stoi throws.
  int ile(const std::string& sql) { return std::stoi(jeden(sql)); }
  // Rows are sorted by payment kind and joined by list(), giving for example "G=12.50,R=4.00".
  std::string platnosci(int id) {
    return jeden(
        "select list(RODZAJ || '=' || KWOTA) from (select RODZAJ, KWOTA from DET_NAG_PL where ID_NAG = " +
        std::to_string(id) + " order by RODZAJ)");
  }

  // Last receipt id handed out in this test.
  int FOstatni = 0;
};

TEST_F(ZmianaPlatnosci, CashToCardBooksCashOutNoteAndRewritesPayments) {
  const int id = paragon(5, {{"G", "30"}});
  // An earlier cash-in note for the receipt, carrying a padded client name and client K/12, which
  // the new note is expected to copy with the name trimmed.
  exec(
      "insert into KASA (FIRMA, DATA, NR, ROK, TYP, KWOTA, SERIA, TYP_TRANZAKCJI, ID_TRANZAKCJI, DLA_NAZWA, "
      "TYP_KLIENTA, ID_KLIENTA) values (1, localtimestamp, 3, extract(year from current_date), 'KP', 30, "
      "'PA', "
      "'PD', " +
      std::to_string(id) + ", '  Jan Kowalski ', 'K', 12)");

  // Moving 30 from cash to card, signed by user 7, which shows up as ID_PODPISAL.
  const WynikZmiany w = zmienFormePlatnosci(station(), id, {0, 30}, {30, 0}, 7);
  ASSERT_TRUE(w.zaksiegowano) << w.komunikat;
  EXPECT_EQ(w.typ, "KW");
  EXPECT_EQ(w.nrKasy, 1);  // the first cash-out note of the series this year
  EXPECT_EQ(jeden("select TYP || '|' || KWOTA || '|' || NR || '|' || KONTO_WN || '|' || KONTO_MA || '|' || "
                  "ID_PODPISAL || '|' || KOMPUTER || '|' || TYP_TRANZAKCJI || '|' || ID_TRANZAKCJI || '|' || "
                  "DLA_NAZWA || '|' || TYP_KLIENTA || '|' || ID_KLIENTA from KASA where ID = " +
                  std::to_string(w.idKasy)),
            "KW|30.00|1|149|100|7|00-11-22-33-44-55|PD|" + std::to_string(id) + "|Jan Kowalski|K|12");
  // The description joins the receipt number, series, month and current year, then the change
  // note.
  EXPECT_EQ(jeden("select OPIS from KASA where ID = " + std::to_string(w.idKasy)),
            "Paragon detaliczny nr 5/PA/03/" +
                jeden("select extract(year from current_date) from rdb$database") +
                ". Zmiana formy płatności.");
  EXPECT_EQ(platnosci(id), "K=30.00");
  // One buffer row is queued for the new cash document and one for the receipt, with multiplier 1.
  EXPECT_EQ(ile("select count(*) from BUF_DOKUMENTY where RODZAJ = 'KASA' and ID_DOK = " +
                std::to_string(w.idKasy)),
            1);
  EXPECT_EQ(ile("select count(*) from BUF_DOKUMENTY where RODZAJ = 'DET' and ID_DOK = " + std::to_string(id) +
                " and MNOZNIK = 1"),
            1);
  // Nothing of the lock is left behind.
  db::TUnikat sonda(station());
  // Taking the KASA_PA numbering lock again succeeds only if the change released it.
  EXPECT_TRUE(sonda.Dodaj("KASA_PA", 0, 0, 0));
}

TEST_F(ZmianaPlatnosci, CardToCashBooksCashInNoteNumberedAfterTheLast) {
  const int id = paragon(6, {{"K", "12.5"}, {"R", "4"}});
  exec(
      "insert into KASA (FIRMA, NR, ROK, TYP, KWOTA, SERIA) values (1, 8, extract(year from current_date), "
      "'KP', 1, 'PA')");
  // A note from last year with a higher number must not affect this year's numbering.
  exec(
      "insert into KASA (FIRMA, NR, ROK, TYP, KWOTA, SERIA) values (1, 40, extract(year from current_date) - "
      "1, "
      "'KP', 1, 'PA')");
  exec("update DET_NAG set ID_FK = null where ID = " + std::to_string(id));
  // Marks the receipt cancelled, which adds "ANULOWANY" to the cash document text.
  exec("insert into DET_ANUL (ID, ID_NAG) values (1, " + std::to_string(id) + ")");

  // Moving 12.50 from card to cash with user 0, which leaves ID_PODPISAL null; with no earlier
  // cash note for the receipt, the client fields become N and -1.
  const WynikZmiany w = zmienFormePlatnosci(station(), id, {12.5L, 0}, {0, 12.5L}, 0);
  ASSERT_TRUE(w.zaksiegowano) << w.komunikat;
  EXPECT_EQ(w.typ, "KP");
  // 9 follows this year's highest number, 8; last year's 40 is ignored.
  EXPECT_EQ(w.nrKasy, 9);
  const std::string k = std::to_string(w.idKasy);
  EXPECT_EQ(
      jeden("select KONTO_WN || '|' || KONTO_MA || '|' || KWOTA || '|' || TYP_KLIENTA || '|' || ID_KLIENTA "
            "|| '|' || coalesce(ID_PODPISAL, 'null') from KASA where ID = " +
            k),
      "100|149|12.50|N|-1|null");
  // A cancelled receipt's cash document says so.
  const std::string opis = jeden("select OPIS from KASA where ID = " + k);
  EXPECT_TRUE(opis.ends_with(". Zmiana formy płatności. ANULOWANY")) << opis;
  // The pass payment stays.
  EXPECT_EQ(platnosci(id), "G=12.50,R=4.00");
}

// Every refusal leaves the receipt and the cash register as they were.
TEST_F(ZmianaPlatnosci, RefusalsWriteNothing) {
  // Each case gives a label, the receipt's payment rows, an extra state for the receipt helper (or
  // "kasa" for a posted cash note), the amounts the caller believes are stored, and the expected
  // refusal text.
  struct Przypadek {
    const char* nazwa;
    std::initializer_list<std::pair<const char*, const char*>> platnosci;
    std::string stan;
    KwotyPlatnosci przed;
    const char* komunikat;
  };
  // The stale-list row stores card 30 while the caller claims cash 30, so the stored payments no
  // longer match what was read.
  const Przypadek przypadki[] = {
      {"transfer beside cash", {{"G", "30"}, {"P", "10"}}, "", {0, 30}, kWieleFormPlatnosci},
      {"cash and card", {{"G", "20"}, {"K", "10"}}, "", {0, 20}, kWieleFormPlatnosci},
      {"receipt posted", {{"G", "30"}}, "zaksiegowany", {0, 30}, kNieMoznaZmienicFormy},
      {"invoice made", {{"G", "30"}}, "faktura", {0, 30}, kNieMoznaZmienicFormy},
      {"cash document posted", {{"G", "30"}}, "kasa", {0, 30}, kNieMoznaZmienicFormy},
      {"stale list", {{"K", "30"}}, "", {0, 30}, kPlatnoscZmienionaWczesniej},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // 10 plus the last id keeps the receipt numbers of the cases apart.
    const int id = paragon(10 + FOstatni, p.platnosci, p.stan);
    if (p.stan == "kasa")
      exec(
          "insert into KASA (FIRMA, NR, ROK, TYP, KWOTA, SERIA, TYP_TRANZAKCJI, ID_TRANZAKCJI, ZAKSIEGOWANY) "
          "values (1, 1, 2020, 'KP', 30, 'PA', 'PD', " +
          std::to_string(id) + ", 'T')");
    const std::string przed = platnosci(id);
    const int kasy = ile("select count(*) from KASA");
    // The requested change moves the claimed cash amount to card.
    const WynikZmiany w = zmienFormePlatnosci(station(), id, p.przed, {p.przed.gotowka, 0}, 1);
    EXPECT_FALSE(w.zaksiegowano);
    EXPECT_EQ(w.komunikat, p.komunikat);
    EXPECT_EQ(platnosci(id), przed);
    EXPECT_EQ(ile("select count(*) from KASA"), kasy);
  }
  // No refusal queued anything, across every case.
  EXPECT_EQ(ile("select count(*) from BUF_DOKUMENTY"), 0);
}

// Two stations read the history list before either changes the receipt:
// only the first change is booked.
TEST_F(ZmianaPlatnosci, CrossStationSecondChangeOfOneReceiptIsRefused) {
  const int id = paragon(5, {{"G", "30"}});
  auto druga = openStation();
  // The second station books first, so the main station's change, based on the same earlier
  // reading, is refused.
  const WynikZmiany pierwsza = zmienFormePlatnosci(*druga, id, {0, 30}, {30, 0}, 1);
  ASSERT_TRUE(pierwsza.zaksiegowano) << pierwsza.komunikat;
  const WynikZmiany w = zmienFormePlatnosci(station(), id, {0, 30}, {30, 0}, 2);
  EXPECT_FALSE(w.zaksiegowano);
  EXPECT_EQ(w.komunikat, kPlatnoscZmienionaWczesniej);
  // Only the first change left a cash document for the receipt.
  EXPECT_EQ(ile("select count(*) from KASA where ID_TRANZAKCJI = " + std::to_string(id)), 1);
  EXPECT_EQ(platnosci(id), "K=30.00");
}

// Another station numbering cash documents of the series holds the lock:
// the change gives up after its waiting time and names the holder.
TEST_F(ZmianaPlatnosci, CrossStationHeldNumberingLockRefusesWithHolder) {
  const int id = paragon(5, {{"G", "30"}});
  // The station description the refusal message is expected to show for the lock holder.
  exec("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('66-77-88-99-AA-BB', 'Kasa przy basenie')");
  auto druga = openStation();
  db::TUnikat trzyma(*druga);
  ASSERT_TRUE(trzyma.Dodaj("KASA_PA", 0, 0, 0));

  // The clock jumps a second at each look, so the 10 s wait passes at once.
  auto zegar = std::make_shared<std::atomic<std::uint64_t>>(0);
  db::Tdm1Hooks hooks;
  // Each tick call adds 1000 to the shared clock and sleeping does nothing, so the wait runs out
  // without real time passing.
  hooks.tickMs = [zegar] { return zegar->fetch_add(1000); };
  hooks.sleepMs = [](int) {};
  auto trzecia = database().openStation("00-00-00-00-00-03", hooks);
  const WynikZmiany w = zmienFormePlatnosci(*trzecia, id, {0, 30}, {30, 0}, 1);
  EXPECT_FALSE(w.zaksiegowano);
  // The expected text names the holder by the description stored above.
  EXPECT_EQ(w.komunikat, "Numerowanie KP/KW odbywa się na Kasa przy basenie !");
  EXPECT_EQ(ile("select count(*) from KASA"), 0);
  EXPECT_EQ(platnosci(id), "G=30.00");

  // Once the lock is released, the same station's change goes through.
  trzyma.Zwolnij();
  EXPECT_TRUE(zmienFormePlatnosci(*trzecia, id, {0, 30}, {30, 0}, 1).zaksiegowano);
}

}  // namespace
