// Paying a bill with an amount pass on a fresh demo database: the pass
// discounts, the surcharge by card or in cash, the look-up rules of the
// pass window, and every way back leaving the pass, the rows and the
// receipts as they were.
#include "db/passes.h"
#include "db/query.h"
#include "sales/passes.h"
#include "sales_fixture.h"
#include "util/formats.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::sales {
namespace {

// The texts the dialogs showed.
std::vector<std::string> tekstyDialogow(const session::ScriptedDialogs& d) {
  // Turned into std::string to compare with message constants and print readably.
  std::vector<std::string> w;
  for (const QString& t : d.teksty()) w.push_back(t.toStdString());
  return w;
}

using testing::Autoryzuj;

// The cash drawer is ignored. fiskalizuj records each receipt id and always succeeds.
struct Druk : DrukFiskalny {
  std::vector<int> wydrukowane;
  void otworzKasetke(int, long double) override {}
  bool fiskalizuj(int, const QString&, int id) override {
    wydrukowane.push_back(id);
    return true;
  }
};

// An empty wybor means the window was left. poWyborze runs after the window opens and before the
// choice is returned, so another station can change the pass between choosing and settling.
struct OknoKarnetowTest : OknoKarnetow {
  std::optional<WybranyKarnet> wybor;
  std::vector<long double> kwoty;
  std::function<void()> poWyborze;  // another station acting while the window is open
  std::optional<WybranyKarnet> pokaz(long double doZaplaty) override {
    kwoty.push_back(doZaplaty);
    if (poWyborze) poWyborze();
    return wybor;
  }
};

// Defaults to cash and records every surcharge amount offered.
struct OknoDoplatyTest : OknoDoplaty {
  WyborDoplaty wybor = WyborDoplaty::Gotowka;
  std::vector<long double> kwoty;
  WyborDoplaty pokaz(long double doplata) override {
    kwoty.push_back(doplata);
    return wybor;
  }
};

class Karnety : public testing::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    ASSERT_TRUE(konfiguracja.isValid());
    // The settlement reads its configuration from a temporary folder, and the variable is
    // overwritten if already set.
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    ust.wymusPrefix = "PA";
  }
  void TearDown() override {
    // The variable is removed so no later test points at a folder that has already been deleted.
    unsetenv("VARDUM_CONFIG_DIR");
    SalesTest::TearDown();
  }
  // A service row of table 3 (the demo services carry a pass discount of 10%).
  int wiersz(const char* cena, const char* rabat, int idUslugi = 1, const char* podrachunek = "1") {
    // Adds one unit of the service with the given price and discount. ID_MAG is the service id,
    // which decides the pass discount. Price and discount are spliced into the SQL as literals.
    return jeden(std::string(
                     "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, "
                     "RABAT, NUMER, NAZWA, ID_MAG, TYP, MODYFIKACJA_CENY, PODRACHUNEK) values ('BAR1', 3, "
                     "1, 'szt.', ") +
                 cena + ", '8', " + rabat + ", 'U0001', 'Usługa', " + std::to_string(idUslugi) +
                 ", 'U', 'N', '" + podrachunek + "') returning ID")
        .toInt();
  }
  long double kwotaKarnetu(int id) {
    return jeden("select KWOTA_DO_WYKORZYSTANIA from KARNET_KWOTOWY where ID = " + std::to_string(id))
        .toNumber();
  }
  WynikPrzycisku zaplac() {
    // New settlement objects are built on each call, and the bill is read fresh from table 3.
    TRozliczenie r(station(), stacja, ust, dialogi, druk);
    TPlatnoscKarnetem p(r, station(), stacja, dialogi);
    TRachunek rachunek(station(), stacja);
    rachunek.pokaz(3);
    return p.karnet(rachunek, autoryzacja, okno, doplata, "");
  }
  std::string platnosci() {
    // Payments by kind, e.g. "K 30,00;R 50,00;". The isEmpty check skips reading when there are no
    // rows.
    std::string s;
    db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
    db::Query q(tr, "select RODZAJ, KWOTA from DET_NAG_PL order by RODZAJ");
    q.open();
    for (; !q.isEmpty() && !q.eof(); q.next())
      s += q.field("RODZAJ").toString() + " " + util::FormatMoney(q.field("KWOTA").toNumber()) + ";";
    return s;
  }

  QTemporaryDir konfiguracja;
  UstawieniaRozliczenia ust;
  Druk druk;
  OknoKarnetowTest okno;
  OknoDoplatyTest doplata;
};

// The worked examples: 88.89 less the 10% pass discount is 80.00 due.
struct Przyklad {
  const char* nazwa;
  // The pass's remaining amount before paying, as an SQL literal.
  const char* zostalo;
  WyborDoplaty wybor;
  std::vector<long double> doplaty;  // surcharge dialogs shown
  std::string platnosci;
  long double poPlatnosci;
};
void PrintTo(const Przyklad& p, std::ostream* os) { *os << p.nazwa; }
class KarnetyPrzyklady : public Karnety, public ::testing::WithParamInterface<Przyklad> {};

TEST_P(KarnetyPrzyklady, PassPaysWhatItCanAndTheSurchargeTheRest) {
  const Przyklad& p = GetParam();
  // Example: the 10% pass discount replaces the row's 5%, so 88.89 × 0.9 = 80.001, giving 80.00
  // due. With 50 on the pass, 30 is left as surcharge. With 100, the pass pays all 80 and keeps
  // 20.
  exec(std::string("update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = ") + p.zostalo + " where ID = 2");
  wiersz("88.89", "5");
  okno.wybor = WybranyKarnet{2, kwotaKarnetu(2)};
  doplata.wybor = p.wybor;
  const WynikPrzycisku w = zaplac();
  ASSERT_TRUE(w.paragon.zakonczony) << (tekstyDialogow(dialogi).empty() ? ""
                                                                        : tekstyDialogow(dialogi).back());
  EXPECT_TRUE(w.zamknijRachunek);
  // The window was opened with the amount due before the discounts.
  EXPECT_EQ(okno.kwoty, std::vector<long double>{88.89L - 4.44L});
  EXPECT_EQ(doplata.kwoty, p.doplaty);
  EXPECT_EQ(platnosci(), p.platnosci);
  EXPECT_DOUBLE_EQ(static_cast<double>(kwotaKarnetu(2)), static_cast<double>(p.poPlatnosci));
  // Exactly one pass payment of kind 'P' and one receipt row carrying the 10% pass discount.
  EXPECT_EQ(liczba("select count(*) from KARNET_PLATNOSCI where ID_KARNETU = 2 and RODZAJ = 'P'"), 1);
  EXPECT_EQ(liczba("select count(*) from DET_POZ where RABAT = 10"), 1);
  // The log-in always asks for kPrawoRozliczenia, even for the same operator.
  EXPECT_EQ(autoryzacja.wywolania,
            (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::Zawsze, kPrawoRozliczenia, kCelKarnet}}));
}

INSTANTIATE_TEST_SUITE_P(
    Karnety, KarnetyPrzyklady,
    ::testing::Values(
        Przyklad{"SurchargeByCard", "50.00", WyborDoplaty::Karta, {30.0L}, "K 30,00;R 50,00;", 0},
        Przyklad{"SurchargeInCash", "50.00", WyborDoplaty::Gotowka, {30.0L}, "G 30,00;R 50,00;", 0},
        Przyklad{"PassCoversAll", "100.00", WyborDoplaty::Gotowka, {}, "R 80,00;", 20}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Every way back leaves the pass, the rows with their own discounts and the
// receipts as they were, and no lock.
struct Odmowa {
  const char* nazwa;
  bool bezKarnetu = false;    // the pass window was left
  bool bezLogowania = false;  // the log-in was cancelled or refused
  WyborDoplaty wybor = WyborDoplaty::Karta;
  std::string przedRozliczeniem;  // SQL run by another station once the pass was chosen
  // The service's pass discount. "100" leaves nothing to pay.
  const char* rabatKarnetu = "10";
  std::vector<std::string> komunikaty;
};
void PrintTo(const Odmowa& o, std::ostream* os) { *os << o.nazwa; }
class KarnetyOdmowy : public Karnety, public ::testing::WithParamInterface<Odmowa> {};

TEST_P(KarnetyOdmowy, LeaveNothingBehind) {
  const Odmowa& o = GetParam();
  exec(std::string("update USLUGI set RABAT_KARNET = ") + o.rabatKarnetu + " where ID = 1");
  // The offer below (WybranyKarnet{2, 50}) matches this 50 until another station changes it.
  exec("update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = 50 where ID = 2");
  const int id = wiersz("88.89", "5");
  if (!o.bezKarnetu) okno.wybor = WybranyKarnet{2, 50};
  if (o.bezLogowania) autoryzacja.kto.reset();
  doplata.wybor = o.wybor;
  if (!o.przedRozliczeniem.empty()) {
    // The other station commits its change while the window is still open, before the settlement
    // checks the pass again.
    okno.poWyborze = [&] {
      auto inna = openStation("AA-BB-CC-DD-EE-FF");
      db::Transaction tr = inna->newTransaction(db::TxKind::Write);
      tr.executeImmediate(o.przedRozliczeniem);
      tr.commit();
    };
  }
  const WynikPrzycisku w = zaplac();
  EXPECT_FALSE(w.paragon.zakonczony);
  EXPECT_FALSE(w.zamknijRachunek);
  EXPECT_EQ(tekstyDialogow(dialogi), o.komunikaty);
  // None of the receipt, payment, cash or pass-payment tables got a row.
  for (const char* t : {"DET_NAG", "DET_POZ", "DET_NAG_PL", "KASA", "KARNET_PLATNOSCI"})
    EXPECT_EQ(liczba(std::string("select count(*) from ") + t), 0) << t;
  // The row's own 5% came back after the pass discount was tried.
  EXPECT_EQ(jeden("select RABAT from JXT_KOSZYK where ID = " + std::to_string(id)).toNumber(), 5);
  // The log-in is reached only when a pass was chosen.
  EXPECT_EQ(autoryzacja.wywolan, o.bezKarnetu ? 0 : 1);
  db::TUnikat u(station());
  // Taking the PR_NR_PA entry succeeds, so no lock was left behind.
  EXPECT_TRUE(u.Dodaj("PR_NR_PA", 0, 1, 0));
}

// Blocked, expired and spent-elsewhere passes all end in this one message.
const std::string kNieaktywny = komunikaty_paragonu::kKarnetNieaktywny;
INSTANTIATE_TEST_SUITE_P(
    Karnety, KarnetyOdmowy,
    ::testing::Values(Odmowa{"PassWindowLeft", true}, Odmowa{"LogInCancelled", false, true},
                      Odmowa{"SurchargeDialogLeftOrTimedOut", false, false, WyborDoplaty::Wroc},
                      Odmowa{"PassBlockedMeanwhile",
                             false,
                             false,
                             WyborDoplaty::Karta,
                             "update KARNET_KWOTOWY set AKTYWNY = 'N' where ID = 2",
                             "10",
                             {kNieaktywny}},
                      Odmowa{"PassExpiredMeanwhile",
                             false,
                             false,
                             WyborDoplaty::Karta,
                             "update KARNET_KWOTOWY set WAZNOSC_DO = current_date - 1 where ID = 2",
                             "10",
                             {kNieaktywny}},
                      Odmowa{"PassSpentAtAnotherStation",
                             false,
                             false,
                             WyborDoplaty::Karta,
                             "update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = 10 where ID = 2",
                             "10",
                             {kNieaktywny}},
                      Odmowa{"NothingLeftToPay",
                             false,
                             false,
                             WyborDoplaty::Karta,
                             "",
                             "100",
                             {komunikaty_paragonu::kBladSumy}}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST_F(Karnety, DiscountsGoOnlyOntoTheRowsBeingPaid) {
  exec("update USLUGI set RABAT_KARNET = 0 where ID = 2");
  const int zRabatem = wiersz("10.00", "5", 1);
  const int zerowy = wiersz("10.00", "5", 2);
  const int bezKatalogu = wiersz("10.00", "5", 9999);
  const int innyPodrachunek = wiersz("10.00", "5", 1, "2");
  db::Transaction tr = station().newTransaction(db::TxKind::Write);
  // Only sub-bill 1 rows are changed, selected by the SQL condition passed in. The previous
  // discounts of the changed rows come back so they can be restored.
  const auto dawne = db::rabaty_karnetu(tr, "BAR1", 3, "coalesce(PODRACHUNEK, '1') = '1'");
  tr.commit();
  const auto rabat = [&](int id) {
    return jeden("select RABAT from JXT_KOSZYK where ID = " + std::to_string(id)).toNumber();
  };
  EXPECT_EQ(rabat(zRabatem), 10);
  // Service 2 has a pass discount of 0, which overwrites the row's 5%.
  EXPECT_EQ(rabat(zerowy), 0);       // a discount given by hand is lost
  EXPECT_EQ(rabat(bezKatalogu), 5);  // no product record: the row keeps its discount
  EXPECT_EQ(rabat(innyPodrachunek), 5);
  // Service 1 and service 2 were changed; 9999 and sub-bill 2 were not.
  EXPECT_EQ(dawne.size(), 2u);
  db::Transaction tr2 = station().newTransaction(db::TxKind::Write);
  db::przywroc_rabaty(tr2, dawne);
  tr2.commit();
  EXPECT_EQ(rabat(zRabatem), 5);
  // Restoring puts 5 back on both changed rows.
  EXPECT_EQ(rabat(zerowy), 5);
}

TEST_F(Karnety, TwoStationsCannotOverdrawOnePass) {
  exec("update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = 50 where ID = 2");
  auto inna = openStation("AA-BB-CC-DD-EE-FF");
  db::Transaction t1 = station().newTransaction(db::TxKind::Write);
  db::Transaction t2 = inna->newTransaction(db::TxKind::Write);
  // The first station charges 40 of the 50 and commits.
  EXPECT_TRUE(db::karnet_obciaz(t1, 2, 101, 40));
  t1.commit();
  // The second charge of 40 now finds only 10 and is refused, so nothing more is taken.
  EXPECT_FALSE(db::karnet_obciaz(t2, 2, 102, 40));
  t2.rollback();
  EXPECT_EQ(kwotaKarnetu(2), 10);
  EXPECT_EQ(liczba("select count(*) from KARNET_PLATNOSCI"), 1);
}

TEST_F(Karnety, WindowLooksPassesUpAndSettlesOnlyUsableOnes) {
  const QDate dzis = QDate::currentDate();
  struct Przypadek {
    std::string numer;
    bool znaleziony;
    bool doRozliczenia;
  };
  // An expired or blocked pass is found but cannot be settled. An unknown number, a number with
  // letters or an empty one finds nothing.
  for (const Przypadek& p : std::vector<Przypadek>{{"1001", true, true},
                                                   {"1004", true, false},  // expired: shown, not usable
                                                   {"1005", true, false},  // blocked
                                                   {"9999", false, false},
                                                   {"10a", false, false},
                                                   {"", false, false}}) {
    const auto k = znajdzKarnet(station(), -1, p.numer);
    EXPECT_EQ(k.has_value(), p.znaleziony) << p.numer;
    EXPECT_EQ(moznaRozliczyc(k, dzis, true), p.doRozliczenia) << p.numer;
    // With false as the last argument nothing can be settled, even a usable pass.
    EXPECT_FALSE(moznaRozliczyc(k, dzis, false)) << p.numer;  // a look-up from the main window
  }
  EXPECT_EQ(znajdzKarnet(station(), 3, "1001")->numer, 1003);  // the RFID's pass wins over the number
  // The reader's code is looked up without the log-in's "*".
  EXPECT_EQ(karnetPoKodzie(station(), "04CC000001")->numer, 1001);
  EXPECT_FALSE(karnetPoKodzie(station(), "*04CC000001"));
  EXPECT_FALSE(karnetPoKodzie(station(), ""));
  // The surcharge is what the pass cannot cover: 80 − 50 = 30. It is 0 when the pass holds 100.
  EXPECT_EQ(sales::doplata(80, 50), 30);
  EXPECT_EQ(sales::doplata(80, 100), 0);
}

}  // namespace
}  // namespace vardum::sales
