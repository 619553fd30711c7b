// Settling bills on a fresh demo database: every row a receipt writes, the
// card part on the virtual terminal, the receipt on the virtual printer,
// each failing step leaving nothing behind, and two stations numbering at
// once.
#include "db/locks.h"
#include "db/script_runner.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "platform/settings_store.h"
#include "sales/bill.h"
#include "sales/settlement.h"
#include "sales_fixture.h"
#include "terminals/card_payment.h"
#include "terminals/potwierdzenie_db.h"
#include "terminals/term_plat.h"
#include "tests/support/test_database.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-terminal/symulator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <latch>
#include <thread>

namespace vardum::sales {
namespace {

namespace k = komunikaty_paragonu;
using db::Value;

// Stands in for the fiscal printer. It records each cash-drawer opening and each header id sent
// for fiscalisation, and checks that firm 1 and the expected operator name arrive. Its reply is
// whatever `wynik` holds.
struct Druk : DrukFiskalny {
  // Set to false to make fiscalisation fail. The failed-print test then expects the receipt kept
  // with FISKALIZACJA 'N' and no ID_FISKAL.
  bool wynik = true;
  // The name `fiskalizuj` insists on. The button test switches it to the authorising operator's
  // name, since the fiscal mark carries whoever authorised rather than the logged-in operator.
  QString operatorDruku = QStringLiteral("Kowalska Anna");
  std::vector<int> wydrukowane;
  // Amounts passed when the drawer opens. The card-to-cash test expects 10.0 here while only 4.00
  // is cash, so this amount is not just the cash part.
  std::vector<long double> kasetka;
  void otworzKasetke(int, long double kwota) override { kasetka.push_back(kwota); }
  bool fiskalizuj(int firma, const QString& op, int id) override {
    EXPECT_EQ(firma, 1);
    EXPECT_EQ(op, operatorDruku);
    wydrukowane.push_back(id);
    return wynik;
  }
};

// Stands in for the change window and keeps every amount it is asked to show. A sale paid exactly
// in cash, or all by card, leaves the list as it was.
struct Reszta : OknoReszty {
  std::vector<long double> kwoty;
  void pokaz(long double kwota) override { kwoty.push_back(kwota); }
};

// The card payment window without a screen: the cashier's actions come
// from a script, the terminal is the virtual one.
struct OknoKarty : OknoPlatnosciKarta {
  // Each action maps to one call on the terminal payment window inside `pokaz`.
  enum class Akcja { Realizuj, Zamien, Pomin, Wroc };
  struct Krok {
    Akcja akcja;
    long double kwota = -1;  // typed into `kwota` first when not negative
  };
  // Held by reference, so the connection must outlive the window. Confirmation writes and the
  // amount already paid for a document go through it.
  db::TDM1& dm;
  // In-memory settings from which the terminal object reads protocol, address, port and terminal
  // data. Nothing here touches the station's stored settings.
  terminals::TUstawieniaPamiec ustawienia;
  // Steps run in order on each opening. The same script is replayed if the settlement opens the
  // window again.
  std::vector<Krok> skrypt;
  // Terminal messages and texts returned by `realizuj`, kept instead of being shown on screen.
  std::vector<std::string> komunikaty;
  int otwarcia = 0;

  // The port comes from the running simulator, so each fixture talks to its own terminal instance.
  OknoKarty(db::TDM1& d, std::uint16_t port) : dm(d) {
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", "POLCARD");
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
    ustawienia.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", port);
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychDane", "TERM0001");
  }

  // Builds a new confirmation writer, terminal and window on every call. It seeds the window with
  // the offered split and the document's type and id, then plays the script. It returns the final
  // split only when the window closes with OK.
  std::optional<PodzialPlatnosci> pokaz(const session::R_oper& op, char typ, int id,
                                        PodzialPlatnosci p) override {
    ++otwarcia;
    // Writes the terminal's confirmations through the same connection as the settlement. The card
    // tests then find them in KARTA_POTW_ZAPL.
    terminals::TZapisPotwierdzeniaDb zapis(dm);
    terminals::Tterm_plat term(ustawienia, &zapis);
    // Captures terminal messages in `komunikaty` instead of showing them.
    term.komunikat = [this](const std::string& t) { komunikaty.push_back(t); };
    term.oper.id = op.id;
    term.typ_plat = typ;
    term.id_plat = id;
    // The station id of the connection, not a fixed string, so a second station would report its
    // own.
    term.id_stacji = dm.stationId();
    terminals::TPlatnoscKarta okno;
    okno.platnosc_karta = p.karta;
    okno.platnosc_gotowka = p.gotowka;
    okno.typ_platnosci = typ;
    okno.id_platnosci = id;
    // The window starts from what the database already records as paid for this document.
    okno.start(terminals::zaplaconoDokumentu(dm, typ, id));
    for (const Krok& krok : skrypt) {
      // Once a step has given the window a result, the remaining steps are skipped. For example,
      // in the decline test `Realizuj` fails and `Wroc` then closes the window.
      if (okno.wynik() != terminals::TWynikOkna::Brak) break;
      // Typing comes before the action. `Zamien` with 4.00 on a 10.00 card part leaves 6 on the
      // card and 4 in cash, as the card-to-cash test expects.
      if (krok.kwota >= 0) okno.ustawKwote(krok.kwota);
      switch (krok.akcja) {
        case Akcja::Realizuj: {
          std::string tekst;
          // The window hands over the amount by reference and the terminal performs the
          // transaction with it. Any text the window reports is kept with the terminal messages.
          okno.realizuj([&](long double& kw) { return term.realizuj_platnosc(kw); }, &tekst);
          if (!tekst.empty()) komunikaty.push_back(tekst);
          break;
        }
        case Akcja::Zamien:
          okno.zamienNaGotowke();
          break;
        case Akcja::Pomin:
          okno.pomin();
          break;
        case Akcja::Wroc:
          okno.wroc();
          break;
      }
    }
    // Any closing result other than OK counts as a cancelled card window. The settlement then
    // shows the terminal error and stores nothing as paid.
    if (okno.zamknij() != terminals::TWynikOkna::OK) return std::nullopt;
    // The split may differ from the one offered. The settlement reports that as `zmianaPodzialu`.
    return PodzialPlatnosci{okno.platnosc_karta, okno.platnosc_gotowka};
  }
};

// A fresh database with the demo resort. The settling station is 00-11-22-33-44-55, the register
// is forced to PA, the operator is id 9 and the clock is fixed, so every number and date stored is
// predictable.
class Rozliczenie : public vardum::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The temporary directory must exist before it is exported. Settings written during a test,
    // such as the virtual printer's, land there and vanish with it.
    ASSERT_TRUE(konfiguracja.isValid());
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    runScript(std::string(VARDUM_SOURCE_DIR) + "/db/schema/demo/010_demo_resort.sql");
    // Lock waits pass at once: the clock moves only when a lock retries.
    haki.tickMs = [this] { return zegar; };
    // Each retry's sleep advances the virtual clock by its length, so a lock timeout expires after
    // a few loop turns instead of in wall time.
    haki.sleepMs = [this](int ms) { zegar += static_cast<std::uint64_t>(ms); };
    // Only this connection gets the fake clock. Connections opened elsewhere in the tests use the
    // real one.
    dm = openStation("00-11-22-33-44-55", haki);
    stacja.firma = 1;
    stacja.bar = "BAR1";
    stacja.numerStanowiska = 1;
    stacja.idStacji = "00-11-22-33-44-55";
    // Receipts and cash documents are numbered in the PA series. The lock names PR_NR_PA and
    // KASA_PA checked below follow from this prefix.
    ust.wymusPrefix = "PA";
    op.nazwisko = QStringLiteral("Kowalska Anna");
    op.id = 9;
  }
  void TearDown() override {
    // Clears the fiscal environment that the virtual printer test installs, so it cannot leak into
    // the next test.
    fiscal::UstawSrodowisko({});
    // The station connection is closed before the base teardown drops the database.
    dm.reset();
    unsetenv("VARDUM_CONFIG_DIR");
    DatabaseTest::TearDown();
  }

  // The settlement holds references to the fixture's dialogs, printer and change window, so it
  // must not outlive the fixture. The clock lambda reads `czas` at each call, so a later change to
  // `czas` reaches an existing settlement.
  TRozliczenie rozliczenie() {
    TRozliczenie r(*dm, stacja, ust, dialogi, druk);
    r.ustawZegar([this] { return czas; });
    r.ustawOknoReszty(&reszta);
    return r;
  }

  // A failed query is recorded as a test failure with the SQL and last error, and an empty Value
  // is returned so the test can go on.
  Value jeden(const std::string& sql) {
    Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v)) << sql << ": " << db::TDM1::lastError();
    return v;
  }
  // With the default condition it counts every row of the table.
  long long ile(const std::string& tabela, const std::string& warunek = "1=1") {
    return jeden("select count(*) from " + tabela + " where " + warunek).toInt64();
  }

  // Inserts a basket row at bar BAR1 for the given table. Price, quantity and VAT are spliced in
  // as SQL literal text, so they must be valid literals and `nazwa` must hold no quote. Accounts,
  // purchase price 4.95, grouping 7 and sub-bill '1' are fixed. The tests use type 'M' for goods
  // and 'U' for services.
  int wiersz(int stolik, const std::string& nazwa, const char* cena, const char* ilosc, const char* vat,
             const char* typ, int idMag) {
    Value id;
    EXPECT_TRUE(station().oneValue(
        "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NUMER, NAZWA, "
        "KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, K_MAGAZYNOWE, "
        "K_ROZLICZENIA_ZAKUPU, ID_GRUPOWANIA, PODRACHUNEK) values ('BAR1', " +
            std::to_string(stolik) + ", " + ilosc + ", 'szt.', " + cena + ", '" + vat + "', 0, 'N1', '" +
            nazwa + "', '730-01', '221-23', " + std::to_string(idMag) + ", '" + typ +
            "', 'N', 4.95, '330-01', '301-01', 7, '1') returning ID",
        "", {}, id))
        << db::TDM1::lastError();
    return id.toInt();
  }
  // Adds one component to a basket row, with net price 11.00, VAT 23 and quantity 1. It returns
  // the component's id.
  int skladnik(int idWiersza, int idMag) {
    Value id;
    EXPECT_TRUE(station().oneValue(
        "insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, "
        "CENA_ZAK_WARZONA, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU) values (" +
            std::to_string(idWiersza) + ", " + std::to_string(idMag) +
            ", 11.00, '23', 23, 1, 4.95, '330-01', '301-01') returning ID",
        "", {}, id))
        << db::TDM1::lastError();
    return id.toInt();
  }
  // Adds a deposit of 0.50 per unit issued, none returned, linked to a row by type. 'S' points at
  // a basket row and 'T' at a basket component. Settling turns these into 'D' and 'H' on the
  // receipt's rows.
  void kaucja(char typ, int id, int ilosc) {
    exec(
        "insert into KAUCJE (ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (" +
        std::to_string(id) + ", '" + typ + "', 1, 0.50, " + std::to_string(ilosc) + ", 0)");
  }
  // Adds an identification record for goods 5, quantity 1, linked the same way deposits are.
  void identyfikacja(char typ, int id) {
    exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('" +
         std::string(1, typ) + "', " + std::to_string(id) + ", 5, 1)");
  }

  // Table 3: beer (goods, 2 × 11.00, two bottle deposits) and a beer set
  // (service 24.00 whose component beer carries one deposit); 47.50 due.
  struct Stol {
    int piwo = 0, zestaw = 0, skladnik = 0;
  };
  // The amount due works out as 2 × 11.00 + 24.00 = 46.00 for the rows, plus 3 deposits × 0.50 =
  // 1.50, giving 47.50.
  Stol stol3() {
    Stol s;
    s.piwo = wiersz(3, "Piwo jasne butelka 0,5 l", "11.00", "2", "23", "M", 5);
    kaucja('S', s.piwo, 2);
    identyfikacja('S', s.piwo);
    s.zestaw = wiersz(3, "Zestaw piwny z przekąską", "24.00", "1", "23", "U", 5);
    s.skladnik = skladnik(s.zestaw, 5);
    kaucja('T', s.skladnik, 1);
    identyfikacja('T', s.skladnik);
    return s;
  }
  // An empty `nip` means a receipt without a tax number. A non-empty one should produce a DET_NIP
  // row.
  DaneParagonu dane(int stolik, std::string nip = {}) {
    DaneParagonu d;
    d.bar = "BAR1";
    d.stolik = stolik;
    d.nip = std::move(nip);
    return d;
  }

  // Nothing of a settlement is left and the basket is as it was.
  void nicNiePozostalo(const Stol& s) {
    // Every table a settlement writes must be empty.
    for (const char* t : {"DET_NAG", "DET_POZ", "DET_POZ_POW", "DET_NAG_PL", "DET_NIP", "KASA",
                          "KARNET_PLATNOSCI", "BUF_DOKUMENTY"})
      EXPECT_EQ(ile(t), 0) << t;
    // Table 3 still has both of its rows and the set's one component, with deposits and
    // identification still pointing at the basket.
    EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = 3"), 2);
    EXPECT_EQ(ile("JXT_KOSZYK_POW"), 1);
    EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'S' and ID_POWIAZANE = " + std::to_string(s.piwo)), 1);
    EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'T' and ID_POWIAZANE = " + std::to_string(s.skladnik)), 1);
    EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'S' and ID_DOK_POZ = " + std::to_string(s.piwo)), 1);
    EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'T' and ID_DOK_POZ = " + std::to_string(s.skladnik)), 1);
    // The numbering locks are free again.
    db::TUnikat inna(station());
    // Adding the lock from this connection succeeds only if no one holds it. This shows that the
    // settlement released both numbering locks even when it failed.
    EXPECT_TRUE(inna.Dodaj("PR_NR_PA", 0, 1, 0));
    EXPECT_TRUE(inna.Dodaj("KASA_PA", 0, 1, 0));
  }

  // Virtual milliseconds, advanced only by the hooked sleep.
  std::uint64_t zegar = 0;
  db::Tdm1Hooks haki;
  QTemporaryDir konfiguracja;
  std::unique_ptr<db::TDM1> dm;
  SalesView stacja;
  UstawieniaRozliczenia ust;
  // Every question of the settlement is answered "yes".
  session::ScriptedDialogs dialogi{true};
  Druk druk;
  Reszta reszta;
  session::R_oper op;
  // The receipt's year and month, and so its number series, come from this value. For example, the
  // first receipt reads "1/PA/5/2026".
  QDateTime czas{QDate(2026, 5, 14), QTime(12, 30)};
};

TEST_F(Rozliczenie, CashReceiptWritesEveryRow) {
  stol3();
  // A row at another table. Settling table 3 must leave it alone.
  const int inny = wiersz(4, "Herbata zielona", "8.00", "1", "8", "M", 2);
  auto r = rozliczenie();
  // After the receipt data come the pass id (-1 for none), the amount from the pass, the card
  // amount and the cash amount.
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), -1, 0, 0, 47.50L);
  ASSERT_TRUE(w.zakonczony) << dialogi.teksty().join("|").toStdString();
  // Every question is answered yes, yet a clean sale must ask or report nothing.
  EXPECT_TRUE(dialogi.teksty().isEmpty()) << dialogi.teksty().join("|").toStdString();
  EXPECT_EQ(w.kod, 0);
  EXPECT_EQ(w.numer, 1);
  EXPECT_TRUE(w.zafiskalizowany);
  const std::string nag = std::to_string(w.idNaglowka);

  const auto n =
      jeden(
          "select FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, KOMPUTER, ID_ZATWIERDZIL, FISKALIZACJA, "
          "ID_FISKAL from DET_NAG where ID = " +
          nag)
          .array();
  ASSERT_EQ(n.size(), 11u);
  EXPECT_EQ(n[0].toInt(), 1);
  EXPECT_EQ(n[1].toString(), "PA");
  EXPECT_EQ(n[2].toInt(), 2026);
  EXPECT_EQ(n[3].toInt(), 5);
  EXPECT_EQ(n[4].toInt(), 1);
  // 22.00 + 24.00 gross; VAT 4.11 + 4.49.
  EXPECT_EQ(n[5].toString(), "37.4");
  // Net 37.4 is the 46.00 gross minus 8.60 VAT. The 1.50 in deposits is in neither, though it is
  // paid in cash.
  EXPECT_EQ(n[6].toString(), "8.6");
  EXPECT_EQ(n[7].toString(), "00-11-22-33-44-55");
  EXPECT_EQ(n[8].toInt(), 9);
  EXPECT_EQ(n[9].toString(), "T");
  // The fiscal mark carries the operator's id, 9.
  EXPECT_EQ(n[10].toInt(), 9);
  EXPECT_EQ(druk.wydrukowane, std::vector<int>{w.idNaglowka});
  ASSERT_EQ(druk.kasetka.size(), 1u);
  // The drawer opens once, with the whole 47.50.
  EXPECT_DOUBLE_EQ(static_cast<double>(druk.kasetka[0]), 47.5);

  const auto p =
      jeden(
          "select NAZWA, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, TYP, TYP_OPLATY, "
          "MODYFIKACJA_CENY, ID_KUR, ID_POWIAZANE, CENA_ZAK_WARZONA, K_MAGAZYNOWE, ID_GRUPOWANIA, ID "
          "from DET_POZ where ID_NAG = " +
          nag + " and TYP = 'M'")
          .array();
  ASSERT_EQ(p.size(), 14u);
  EXPECT_EQ(p[0].toString(), "Piwo jasne butelka 0,5 l");
  EXPECT_EQ(p[1].toString(), "11");
  EXPECT_EQ(p[2].toString(), "23");
  EXPECT_EQ(p[3].toInt(), 23);
  EXPECT_EQ(p[4].toString(), "2");
  EXPECT_EQ(p[6].toString(), "M");
  EXPECT_EQ(p[7].toString(), "T");
  EXPECT_EQ(p[8].toInt(), -1);
  EXPECT_EQ(p[9].toInt(), -1);
  EXPECT_EQ(p[10].toString(), "4.95");
  EXPECT_EQ(p[11].toString(), "330-01");
  EXPECT_EQ(p[12].toInt(), 7);
  // The line id is kept so the deposit and identification record can be found on it later.
  const std::string linia = p[13].toString();
  // Only the beer and the set become lines. The set's component goes to DET_POZ_POW under the
  // set's line.
  EXPECT_EQ(ile("DET_POZ", "ID_NAG = " + nag), 2);
  const std::string zestaw =
      jeden("select ID from DET_POZ where ID_NAG = " + nag + " and TYP = 'U'").toString();
  const std::string pow = jeden("select ID from DET_POZ_POW where ID_DET_POZ = " + zestaw).toString();
  EXPECT_EQ(ile("DET_POZ_POW"), 1);

  EXPECT_EQ(ile("DET_NAG_PL", "ID_NAG = " + nag), 1);
  // The whole amount, deposits included, is one cash payment of kind 'G'.
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'G' and ID_NAG = " + nag).toString(), "47.5");
  EXPECT_EQ(ile("DET_NIP"), 0);

  const auto kasa =
      jeden(
          "select TYP, NR, ROK, KWOTA, OPIS, ID_KLIENTA, KOMPUTER, ID_TRANZAKCJI, TYP_TRANZAKCJI, "
          "SERIA, ID_PODPISAL, FIRMA from KASA")
          .array();
  ASSERT_EQ(kasa.size(), 12u);
  EXPECT_EQ(kasa[0].toString(), "KP");
  EXPECT_EQ(kasa[1].toInt(), 1);
  EXPECT_EQ(kasa[2].toInt(), 2026);
  EXPECT_EQ(kasa[3].toString(), "47.5");
  // The description spells number, series, month and year in that order.
  EXPECT_EQ(kasa[4].toString(), "Paragon detaliczny nr 1/PA/5/2026");
  EXPECT_EQ(kasa[5].toInt(), -1);
  EXPECT_EQ(kasa[6].toString(), "00-11-22-33-44-55");
  EXPECT_EQ(kasa[7].toInt(), w.idNaglowka);
  EXPECT_EQ(kasa[8].toString(), "PD");
  EXPECT_EQ(kasa[9].toString(), "PA");
  EXPECT_EQ(kasa[10].toInt(), 9);
  EXPECT_EQ(kasa[11].toInt(), 1);

  // Deposits and identification records follow the lines.
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'D' and ID_POWIAZANE = " + linia), 1);
  // Basket links 'S' and 'T' become receipt links 'D' and 'H' on the new rows.
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'H' and ID_POWIAZANE = " + pow), 1);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'D' and ID_DOK_POZ = " + linia), 1);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'H' and ID_DOK_POZ = " + pow), 1);
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE in ('S', 'T')"), 0);

  // The basket of table 3 is empty; table 4 is untouched.
  EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = 3"), 0);
  EXPECT_EQ(ile("JXT_KOSZYK_POW"), 0);
  EXPECT_EQ(ile("JXT_KOSZYK", "ID = " + std::to_string(inny)), 1);
  // The receipt is buffered with multiplier 1, and its cash document is buffered too.
  EXPECT_EQ(ile("BUF_DOKUMENTY", "RODZAJ = 'DET' and ID_DOK = " + nag + " and MNOZNIK = 1"), 1);
  EXPECT_EQ(ile("BUF_DOKUMENTY", "RODZAJ = 'KASA' and ID_DOK = " + std::to_string(w.idKasy)), 1);
  // The payment was exact, so no change is shown.
  EXPECT_TRUE(reszta.kwoty.empty());
}

TEST_F(Rozliczenie, NumbersRestartEveryMonthPerRegister) {
  auto r = rozliczenie();
  const std::vector<std::pair<QDate, int>> przypadki = {
      {QDate(2026, 5, 14), 1}, {QDate(2026, 5, 31), 2}, {QDate(2026, 6, 1), 1}, {QDate(2026, 6, 2), 2}};
  for (const auto& [data, numer] : przypadki) {
    // A fresh row is needed on each pass, because each settlement empties table 3.
    wiersz(3, "Herbata czarna z cytryną", "7.00", "1", "8", "M", 1);
    // The settlement reads `czas` through its clock lambda, so moving it here takes effect on the
    // same object.
    czas = QDateTime(data, QTime(10, 0));
    EXPECT_EQ(r.zatwierdz_paragon(op, dane(3), -1, 0, 0, 7).numer, numer) << data.toString().toStdString();
  }
  // Cash documents are numbered per year.
  EXPECT_EQ(jeden("select max(NR) from KASA").toInt(), 4);
}

TEST_F(Rozliczenie, TaxNumberAndSmallPaymentKinds) {
  wiersz(3, "Espresso", "8.00", "1", "8", "U", 1);
  auto r = rozliczenie();
  // Without a terminal the card part is recorded as it is; 0.004 in cash leaves no row.
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3, "775-100-14-52"), -1, 0, 8.00L, 0.004L);
  ASSERT_TRUE(w.zakonczony);
  const std::string nag = std::to_string(w.idNaglowka);
  // The tax number is stored as bare digits, without its dashes.
  EXPECT_EQ(jeden("select NIP from DET_NIP where ID_DET_NAG = " + nag).toString(), "7751001452");
  EXPECT_EQ(ile("DET_NAG_PL", "ID_NAG = " + nag), 1);
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'K'").toString(), "8");
  EXPECT_EQ(ile("KASA"), 1);  // cash above 0.001 still makes a cash document
}

TEST_F(Rozliczenie, OnlyTheFilteredRowsAreSettled) {
  const int a = wiersz(3, "Espresso", "8.00", "1", "8", "U", 1);
  const int b = wiersz(3, "Cappuccino", "12.00", "1", "8", "U", 2);
  auto r = rozliczenie();
  DaneParagonu d = dane(3);
  // A fragment of SQL narrowing the basket rows of the table. Only row `b` is settled.
  d.filtr = "(ID in (" + std::to_string(b) + "))";
  ASSERT_TRUE(r.zatwierdz_paragon(op, d, -1, 0, 0, 12).zakonczony);
  EXPECT_EQ(ile("JXT_KOSZYK", "ID = " + std::to_string(a)), 1);
  EXPECT_EQ(ile("JXT_KOSZYK", "ID = " + std::to_string(b)), 0);
  EXPECT_EQ(jeden("select NAZWA from DET_POZ").toString(), "Cappuccino");
}

TEST_F(Rozliczenie, PassPaymentLowersThePass) {
  wiersz(3, "Espresso", "8.00", "1", "8", "U", 1);
  // Picks, from the demo data, a pass that still has at least 10 to spend.
  const int karnet = jeden("select min(ID) from KARNET_KWOTOWY where KWOTA_DO_WYKORZYSTANIA >= 10").toInt();
  ASSERT_GT(karnet, 0);
  const long double przed =
      jeden("select KWOTA_DO_WYKORZYSTANIA from KARNET_KWOTOWY where ID = " + std::to_string(karnet))
          .toNumber();
  auto r = rozliczenie();
  // 6.00 from the pass plus 2.00 in cash covers the 8.00 espresso.
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), karnet, 6.00L, 0, 2.00L);
  ASSERT_TRUE(w.zakonczony);
  EXPECT_EQ(ile("KARNET_PLATNOSCI", "RODZAJ = 'P' and ID_POWIAZANE = " + std::to_string(w.idNaglowka) +
                                        " and ID_KARNETU = " + std::to_string(karnet)),
            1);
  EXPECT_DOUBLE_EQ(static_cast<double>(jeden("select KWOTA_DO_WYKORZYSTANIA from KARNET_KWOTOWY where ID = " +
                                             std::to_string(karnet))
                                           .toNumber()),
                   static_cast<double>(przed - 6));
  // The pass part is stored as payment kind 'R'.
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'R'").toString(), "6");
}

// A step that fails leaves no receipt, number, payment or cash entry and
// the basket exactly as it was.
struct Awaria {
  // Also the parameterised test's name.
  const char* nazwa;
  std::string prefiks;  // of the register
  std::string sql;      // run as owner before settling
  // Expected start of the single message shown. Only a prefix is compared.
  std::string komunikat;
  // Expected result code, 0 unless the case sets it.
  int kod = 0;
  // Another station holds the receipt numbering lock for PA.
  bool blokadaNumeru = false;
  // Another station holds the cash document numbering lock for PA.
  bool blokadaKasy = false;
};
// Makes GoogleTest print only the case name.
void PrintTo(const Awaria& a, std::ostream* os) { *os << a.nazwa; }

class RozliczenieAwaria : public Rozliczenie, public ::testing::WithParamInterface<Awaria> {};

TEST_P(RozliczenieAwaria, LeavesNothingBehind) {
  const Awaria& a = GetParam();
  const Stol s = stol3();
  // The triggers in the cases raise this exception to refuse a step.
  exec("create exception E_TEST 'awaria testowa'");
  if (!a.sql.empty()) exec(a.sql);
  // Database triggers reach attachments made after them.
  if (a.kod == 4) dm = openStation("00-11-22-33-44-55", haki);
  ust.wymusPrefix = a.prefiks;
  std::unique_ptr<db::TDM1> inna;
  std::optional<db::TUnikat> blokada;
  if (a.blokadaNumeru || a.blokadaKasy) {
    inna = openStation("66-77-88-99-AA-BB");
    blokada.emplace(*inna);
    // The other station holds the lock. Because this station's clock jumps on every retry, the
    // settlement gives up at once instead of waiting.
    ASSERT_TRUE(blokada->Dodaj(a.blokadaNumeru ? "PR_NR_PA" : "KASA_PA", 0, 3, 0));
  }
  auto r = rozliczenie();
  // A tax number is given so the DET_NIP step runs, which the TaxNumberRefused case needs.
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3, "7751001452"), -1, 0, 0, 47.50L);
  EXPECT_FALSE(w.zakonczony);
  EXPECT_EQ(w.kod, a.kod);
  ASSERT_EQ(dialogi.teksty().size(), 1);
  EXPECT_EQ(dialogi.teksty()[0].toStdString().substr(0, a.komunikat.size()), a.komunikat);
  EXPECT_TRUE(druk.wydrukowane.empty());
  // Releases the other station's lock before the check that both locks are free.
  blokada.reset();
  // The commit trigger is database-wide, so it is dropped before the checks run their own
  // transactions.
  if (!a.sql.empty() && a.sql.find("on transaction commit") != std::string::npos) exec("drop trigger T_TEST");
  nicNiePozostalo(s);
}

// Each case appends its table and trigger body to this prefix.
const std::string kTrigger = "create trigger T_TEST for ";
// A blank or unknown register fails before anything is written. The NumberRefused trigger fires
// only on an update that sets NR above 0, so the header insert passes and the numbering step is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Kroki, RozliczenieAwaria,
    ::testing::Values(
        Awaria{"EmptyRegister", "  ", "", k::kBrakRejestru},
        Awaria{"RegisterPF", "PF", "", std::string(k::kZlyRejestr) + "PF]"},
        Awaria{"HeaderRefused", "PA", kTrigger + "DET_NAG before insert as begin exception E_TEST; end",
               k::kBladNaglowka},
        Awaria{"PaymentRefused", "PA", kTrigger + "DET_NAG_PL before insert as begin exception E_TEST; end",
               k::kBladPlatnosci},
        Awaria{"NumberingLockHeld", "PA", "", "Numerowanie paragonu odbywa się na", 0, true},
        Awaria{"CashLockHeld", "PA", "", "Numerowanie KP/KW odbywa się na", 0, false, true},
        Awaria{"NumberRefused", "PA",
               kTrigger + "DET_NAG before update as begin if (new.NR > 0) then exception E_TEST; end",
               k::kBladTransakcji},
        Awaria{"TaxNumberRefused", "PA", kTrigger + "DET_NIP before insert as begin exception E_TEST; end",
               k::kBladNip},
        Awaria{"LineRefused", "PA", kTrigger + "DET_POZ before insert as begin exception E_TEST; end",
               std::string(k::kBladPozycji) + "Piwo jasne butelka 0,5 l]"},
        Awaria{"ComponentRefused", "PA",
               kTrigger + "DET_POZ_POW before insert as begin exception E_TEST; end",
               std::string(k::kBladPowiazanych) + "Zestaw piwny z przekąską]"},
        Awaria{"BasketDeleteRefused", "PA",
               kTrigger + "JXT_KOSZYK before delete as begin exception E_TEST; end", k::kBladKasowania},
        Awaria{"CashDocumentRefused", "PA", kTrigger + "KASA before insert as begin exception E_TEST; end",
               k::kBladTransakcji},
        Awaria{"CommitRefused", "PA",
               "create trigger T_TEST on transaction commit as begin if (exists(select 1 from DET_NAG)) then "
               "exception E_TEST; end",
               k::kBladZatwierdzenia, 4}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Table 9 has no rows, so settling stops with one message and writes no header.
TEST_F(Rozliczenie, NoRowsOnTheTable) {
  auto r = rozliczenie();
  EXPECT_FALSE(r.zatwierdz_paragon(op, dane(9), -1, 0, 0, 10).zakonczony);
  EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8(k::kBrakPozycji)});
  EXPECT_EQ(ile("DET_NAG"), 0);
}

TEST_F(Rozliczenie, FailedPrintLeavesTheReceiptStoredNotFiscalised) {
  stol3();
  druk.wynik = false;
  auto r = rozliczenie();
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), -1, 0, 0, 47.50L);
  ASSERT_TRUE(w.zakonczony);
  EXPECT_FALSE(w.zafiskalizowany);
  // 'N' joined with a missing ID_FISKAL taken as 0 gives "N0".
  EXPECT_EQ(jeden("select FISKALIZACJA || coalesce(ID_FISKAL, 0) from DET_NAG").toString(), "N0");
  // The receipt is stored even though printing failed, so the basket is emptied.
  EXPECT_EQ(ile("JXT_KOSZYK"), 0);
  // Printing switched off on this station: nothing is printed.
  ust.fiskalizuj = false;
  stol3();
  auto r2 = rozliczenie();
  EXPECT_TRUE(r2.zatwierdz_paragon(op, dane(3), -1, 0, 0, 47.50L).zakonczony);
  // Still one, from the first receipt. The second sale stored its receipt without printing.
  EXPECT_EQ(druk.wydrukowane.size(), 1u);
}

TEST_F(Rozliczenie, CardWindowCancelledStoresNothing) {
  const Stol s = stol3();
  // The settlement offers the split in hundredths, so 47.50 on the card arrives as 4750 with no
  // cash. It does so under type 'P' and an id already above 0.
  struct Wroc : OknoPlatnosciKarta {
    std::optional<PodzialPlatnosci> pokaz(const session::R_oper&, char typ, int id,
                                          PodzialPlatnosci p) override {
      EXPECT_EQ(typ, 'P');
      EXPECT_GT(id, 0);
      EXPECT_EQ(p, (PodzialPlatnosci{4750, 0}));
      return std::nullopt;
    }
  } okno;
  // With an address set, the card part goes through the card window. Without one, it is recorded
  // as given, as in the tax number test.
  ust.terminalIp = "127.0.0.1";
  auto r = rozliczenie();
  r.ustawOknoKarty(&okno);
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), -1, 0, 47.50L, 0);
  EXPECT_FALSE(w.zakonczony);
  EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8(k::kBladTerminala)});
  nicNiePozostalo(s);
}

// The cash and card buttons ask who takes the money every time, whoever is
// logged in at the station: the receipt, its cash document and its fiscal
// mark carry the operator who authorised. A cancelled or refused log-in
// ends the sale before anything is stored.
TEST_F(Rozliczenie, ButtonsAlwaysAskWhoTakesTheMoney) {
  using Autoryzuj = testing::Autoryzuj;
  // A second operator who is not the one logged in, so the stored ids can show who authorised.
  session::R_oper piotr;
  piotr.nazwisko = QStringLiteral("Piotr Nowak");
  piotr.id = 2;
  druk.operatorDruku = piotr.nazwisko;
  struct Przypadek {
    bool gotowkowy;
    bool zgoda;
    int cel;
  } przypadki[] = {{true, true, 568}, {false, true, 565}, {true, false, 568}, {false, false, 565}};
  // Each case settles its own table, so rows from an earlier case cannot be picked up.
  int stolik = 10;
  for (const auto& p : przypadki) {
    // The trace shows the purpose code, plus 1000 when the log-in is refused.
    SCOPED_TRACE(p.cel + (p.zgoda ? 0 : 1000));
    wiersz(stolik, "Herbata zielona", "8.00", "1", "8", "M", 2);
    // A new authoriser each case, so `wywolania` holds only this case's calls. If `kto` stays
    // empty, the log-in is refused.
    Autoryzuj autoryzacja;
    if (p.zgoda) autoryzacja.kto = piotr;
    TRachunek rachunek(*dm, stacja);
    rachunek.pokaz(stolik);
    const long long paragonow = ile("DET_NAG");
    const std::size_t reszt = reszta.kwoty.size();
    auto r = rozliczenie();
    const WynikPrzycisku w =
        p.gotowkowy ? r.gotowka(rachunek, autoryzacja, "") : r.karta(rachunek, autoryzacja, "");
    // Exactly one call, always in the asking form, with the settlement right and this button's
    // purpose.
    EXPECT_EQ(autoryzacja.wywolania,
              (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::Zawsze, kPrawoRozliczenia, p.cel}}));
    EXPECT_EQ(w.wykonano, p.zgoda);
    if (p.zgoda) {
      ASSERT_TRUE(w.paragon.zakonczony) << dialogi.teksty().join("|").toStdString();
      const std::string nag = std::to_string(w.paragon.idNaglowka);
      EXPECT_EQ(jeden("select ID_ZATWIERDZIL from DET_NAG where ID = " + nag).toInt(), 2);
      EXPECT_EQ(jeden("select ID_FISKAL from DET_NAG where ID = " + nag).toInt(), 2);
      // A card sale writes no cash document. A cash one writes one, signed by the authorising
      // operator.
      EXPECT_EQ(ile("KASA", "ID_TRANZAKCJI = " + nag + " and ID_PODPISAL = 2"), p.gotowkowy ? 1 : 0);
      EXPECT_EQ(ile("KASA", "ID_TRANZAKCJI = " + nag), p.gotowkowy ? 1 : 0);
      EXPECT_EQ(reszta.kwoty.size(), reszt + (p.gotowkowy ? 1 : 0));
      EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = " + std::to_string(stolik)), 0);
    } else {
      EXPECT_EQ(ile("DET_NAG"), paragonow);
      EXPECT_EQ(reszta.kwoty.size(), reszt);
      EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = " + std::to_string(stolik)), 1);
    }
    ++stolik;
  }
  // Only the two cases where the log-in passed reached the printer.
  EXPECT_EQ(druk.wydrukowane.size(), 2u);
}

// The card part on the virtual terminal.
class RozliczenieKarta : public Rozliczenie {
 protected:
  void SetUp() override {
    Rozliczenie::SetUp();
    // By default the simulated terminal accepts every payment.
    uruchom(simterminal::Scenariusz::Akceptacja);
    ust.terminalIp = "127.0.0.1";
  }
  // Can be called again from a test to swap in another scenario. The old simulator is destroyed,
  // and a new window is made on the new port.
  void uruchom(simterminal::Scenariusz sc) {
    simterminal::Opcje o;
    o.protokol = simterminal::Protokol::Polcard;
    o.scenariusz = sc;
    sym = std::make_unique<simterminal::Symulator>(o);
    sym->start();
    okno = std::make_unique<OknoKarty>(*dm, sym->port());
  }
  std::unique_ptr<simterminal::Symulator> sym;
  std::unique_ptr<OknoKarty> okno;
};

TEST_F(RozliczenieKarta, CardPaymentOnTheTerminal) {
  stol3();
  // One attempt on the terminal, for the whole card part.
  okno->skrypt = {{OknoKarty::Akcja::Realizuj}};
  auto r = rozliczenie();
  r.ustawOknoKarty(okno.get());
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), -1, 0, 47.50L, 0);
  ASSERT_TRUE(w.zakonczony) << dialogi.teksty().join("|").toStdString();
  EXPECT_FALSE(w.zmianaPodzialu);
  const std::string nag = std::to_string(w.idNaglowka);
  EXPECT_EQ(ile("DET_NAG_PL", "ID_NAG = " + nag), 1);
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'K'").toString(), "47.5");
  // A sale paid wholly by card writes no cash document.
  EXPECT_EQ(ile("KASA"), 0);
  // The terminal's approval is recorded with status 'T' for the receipt and the full amount.
  EXPECT_EQ(ile("KARTA_POTW_ZAPL", "STATUS = 'T' and RODZAJ = 'P' and KWOTA = 47.5 and ID_POW = " + nag), 1);
  EXPECT_TRUE(sym->bledy().empty());
  EXPECT_TRUE(reszta.kwoty.empty());
}

TEST_F(RozliczenieKarta, CashierMovesPartOfTheCardToCash) {
  wiersz(3, "Kawa po turecku", "10.00", "1", "8", "U", 4);
  // Moving 4.00 to cash first leaves 6.00 for the terminal.
  okno->skrypt = {{OknoKarty::Akcja::Zamien, 4.00L}, {OknoKarty::Akcja::Realizuj}};
  auto r = rozliczenie();
  r.ustawOknoKarty(okno.get());
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3), -1, 0, 10.00L, 0);
  ASSERT_TRUE(w.zakonczony) << dialogi.teksty().join("|").toStdString();
  EXPECT_TRUE(w.zmianaPodzialu);
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'K'").toString(), "6");
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'G'").toString(), "4");
  EXPECT_EQ(jeden("select KWOTA from KASA").toString(), "4");
  EXPECT_EQ(ile("KARTA_POTW_ZAPL", "STATUS = 'T' and KWOTA = 6"), 1);
  ASSERT_EQ(reszta.kwoty.size(), 1u);
  // Change is shown for the cash part only.
  EXPECT_DOUBLE_EQ(static_cast<double>(reszta.kwoty[0]), 4.0);
  ASSERT_EQ(druk.kasetka.size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<double>(druk.kasetka[0]), 10.0);
}

TEST_F(RozliczenieKarta, DeclinedPaymentStoresNothingAsPaid) {
  const Stol s = stol3();
  // Restarts with a terminal that declines. The window built in SetUp is replaced along with it.
  uruchom(simterminal::Scenariusz::Odmowa);
  // After the decline, going back closes the window without OK.
  okno->skrypt = {{OknoKarty::Akcja::Realizuj}, {OknoKarty::Akcja::Wroc}};
  auto r = rozliczenie();
  r.ustawOknoKarty(okno.get());
  EXPECT_FALSE(r.zatwierdz_paragon(op, dane(3), -1, 0, 47.50L, 0).zakonczony);
  EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8(k::kBladTerminala)});
  EXPECT_EQ(ile("KARTA_POTW_ZAPL", "STATUS = 'T'"), 0);
  nicNiePozostalo(s);
}

TEST_F(RozliczenieKarta, ChargedCardButSaleNotStoredIsToldPlainly) {
  const Stol s = stol3();
  exec("create exception E_TEST 'awaria testowa'");
  // Lines are refused after the card has been charged.
  exec("create trigger T_TEST for DET_POZ before insert as begin exception E_TEST; end");
  okno->skrypt = {{OknoKarty::Akcja::Realizuj}};
  auto r = rozliczenie();
  r.ustawOknoKarty(okno.get());
  EXPECT_FALSE(r.zatwierdz_paragon(op, dane(3), -1, 0, 47.50L, 0).zakonczony);
  ASSERT_EQ(dialogi.teksty().size(), 1);
  // The message gives the charged amount in Polish money format.
  EXPECT_TRUE(dialogi.teksty()[0].contains(QStringLiteral("Karta została obciążona kwotą 47,50 zł")))
      << dialogi.teksty()[0].toStdString();
  // The terminal's approval stays recorded; nothing else does.
  EXPECT_EQ(ile("KARTA_POTW_ZAPL", "STATUS = 'T'"), 1);
  // The approval row lives outside the settlement's transaction, which is why it is the only thing
  // left.
  nicNiePozostalo(s);
}

// The receipt reaches the virtual printer through the station's printer.
TEST_F(Rozliczenie, ReceiptOnTheVirtualPrinter) {
  stol3();
  platform::SettingsStore st;
  auto drukarka =
      std::make_unique<fiscal::sim::SimDrukarka>(fiscal::sim::utworzProtokol(QStringLiteral("posnet")));
  ASSERT_TRUE(drukarka->nasluchuj(0));
  // Printer slot 1 points at the simulator's TCP port. The settlement's VAT rates 23 and 8 map to
  // printer letters A and B.
  st.writeInteger(fiscal::kSekcjaDrukarki, "RodzajDrukarki_1", 3);
  st.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "ETHERNET");
  st.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthIP_1", "127.0.0.1");
  st.writeInteger(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", drukarka->port());
  st.writeString(fiscal::kSekcjaDrukarki, "Stawka23_1", "A");
  st.writeString(fiscal::kSekcjaDrukarki, "Stawka8_1", "B");
  QStringList komunikaty;
  // Printer messages are collected for the failure text, and the printer locks and document source
  // run through this station's connection. TearDown resets all of this.
  fiscal::UstawSrodowisko({[&](const QString& m) { komunikaty << m; },
                           std::make_shared<fiscal::TBlokadyDrukarekDb>(*dm),
                           std::make_shared<fiscal::TZrodloDokumentowDb>(*dm), 9});
  DrukFiskalnyStacji stacyjna;
  TRozliczenie r(*dm, stacja, ust, dialogi, stacyjna);
  r.ustawZegar([this] { return czas; });
  const WynikParagonu w = r.zatwierdz_paragon(op, dane(3, "7751001452"), -1, 0, 0, 47.50L);
  ASSERT_TRUE(w.zakonczony);
  EXPECT_TRUE(w.zafiskalizowany) << komunikaty.join("|").toStdString();
  auto& sim = drukarka->protokol();
  ASSERT_EQ(sim.paragony.size(), 1u);
  EXPECT_EQ(sim.paragony[0].nip, QByteArray("7751001452"));
  QByteArrayList ramki(sim.payloady.begin(), sim.payloady.end());
  const QByteArray wszystkie = ramki.join('\n');
  // Either form of the beer line is accepted, with or without the rate suffix.
  EXPECT_TRUE(wszystkie.contains("trline\tnaPiwo jasne butelka 0,5 l[23]\tvtA") ||
              wszystkie.contains("trline\tnaPiwo jasne butelka 0,5 l"))
      << wszystkie.toStdString();
  // The 47.50 payment reaches the printer as 4750.
  EXPECT_TRUE(wszystkie.contains("trpayment\tty0\twa4750")) << wszystkie.toStdString();
  EXPECT_EQ(jeden("select FISKALIZACJA from DET_NAG").toString(), "T");
}

// Two stations settle on the same register at once.
TEST_F(Rozliczenie, TwoStationsAtOnceGetConsecutiveNumbers) {
  wiersz(3, "Espresso", "8.00", "1", "8", "U", 1);
  wiersz(4, "Cappuccino", "12.00", "1", "8", "U", 2);
  // Printing is off, so only numbering is exercised.
  ust.fiskalizuj = false;
  // Both threads wait here, so the two settlements overlap.
  std::latch start(2);
  std::vector<WynikParagonu> wyniki(2);
  std::vector<std::thread> watki;
  for (int i = 0; i < 2; ++i) {
    watki.emplace_back([&, i] {
      // Each thread opens its own connection without the hooked clock, so a held numbering lock
      // makes it really wait.
      auto s = database().openStation(i == 0 ? "00-11-22-33-44-55" : "66-77-88-99-AA-BB");
      session::ScriptedDialogs d{true};
      Druk nic;
      TRozliczenie r(*s, stacja, ust, d, nic);
      r.ustawZegar([this] { return czas; });
      start.arrive_and_wait();
      // Station 0 settles table 3 for 8.00 and station 1 settles table 4 for 12.00.
      wyniki[i] = r.zatwierdz_paragon(op, dane(3 + i), -1, 0, 0, i == 0 ? 8 : 12);
    });
  }
  for (auto& t : watki) t.join();
  ASSERT_TRUE(wyniki[0].zakonczony);
  ASSERT_TRUE(wyniki[1].zakonczony);
  // Which station wins is not fixed. Only the pair 1 and 2 is.
  EXPECT_EQ(std::min(wyniki[0].numer, wyniki[1].numer), 1);
  EXPECT_EQ(std::max(wyniki[0].numer, wyniki[1].numer), 2);
  // Cash documents are also numbered without gaps or duplicates.
  EXPECT_EQ(jeden("select list(NR) from (select NR from KASA order by NR)").toString(), "1,2");
}

}  // namespace
}  // namespace vardum::sales
