/*
 * Sends order tickets for table 7 through TRachunek::zamowienie and bonKolejnosci. The first
 * fixture uses a recording print queue whose per-printer refusals are set in odmowy. The second
 * goes through platform::DrukowanieCups to two simulated kitchen printers. Both fixtures point
 * goods 2 at the printer KUCHNIA through MAGAZYN.BONOWNIK, so a table with goods 1 and 2 needs two
 * printers. The tests read WYDRUK_NR of the table's rows to see which rows were marked as sent,
 * and the dialog texts to see what the operator was told.
 */
#include "sales/order_tickets.h"
#include "tests/sales/integration/sales_fixture.h"
#include "tests/support/fake_printing.h"
#include "tests/support/private_cups.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vardum::sales::testing {
namespace {

using Drukarki = std::vector<std::string>;

// Both flags are ignored and the stored choice is returned. pokazano lets a test prove the dialog
// was skipped.
class OknoZamowieniaTestowe : public OknoZamowienia {
 public:
  WyborZamowienia wybor;
  int pokazano = 0;
  WyborZamowienia pokaz(bool, bool) override {
    ++pokazano;
    return wybor;
  }
};

// Table 7 holds tea for the bar (row "BAR") and green tea for the kitchen.
class OrderTickets : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // Goods 2 now prints in the kitchen, so the table's rows need two printers.
    exec("update MAGAZYN set BONOWNIK = 'KUCHNIA' where ID = 2");
    // The installed-printer source lists BAR with no description and KUCHNIA described as "Kuchnia
    // główna". The installed-printer test below shows both are known by queue name and by
    // description.
    druk = std::make_unique<DrukBonowStacji>(
        station(), kolejka,
        DrukBonowStacji::Zrodla{
            [this] { return stacja.kontekst(op); }, [] { return 2; },
            [] {
              return std::vector<platform::Drukarka>{{"BAR", "", true}, {"KUCHNIA", "Kuchnia główna", false}};
            }});
    rach = std::make_unique<TRachunek>(station(), stacja);
    // The choice used for ordering the table's new rows, as the NothingNew test relies on.
    okno.wybor.wynik = 1;
  }
  // Adds one unit of the goods to table 7. A failed ASSERT returns only from this helper, not from
  // the calling test.
  void dodaj(int id) {
    auto w = wpis(station());
    ASSERT_TRUE(w.dodaj_do_rachunku(7, id, "M", 1, -1, false, "").ok);
  }
  // WYDRUK_NR of the table's rows by goods id ("-" when not sent).
  std::string numery() {
    // Builds, in row ID order, entries such as "1:-" for an unsent row of goods 1, or "1:17 2:-"
    // when only the bar's row carries a number.
    return jeden(
               "select list(ID_MAG || ':' || coalesce(WYDRUK_NR, '-'), ' ') from (select ID_MAG, WYDRUK_NR "
               "from JXT_KOSZYK where STOLIK = 7 order by ID)")
        .toString();
  }
  Wynik zamow(const util::MarginesWydruku& margines = {"0", 0}) {
    // The table is reloaded before every order so the bill sees the marks left by the previous
    // order.
    rach->pokaz(7);
    return rach->zamowienie(okno, *druk, dialogi, "Stolik 7", margines);
  }

  vardum::testing::DrukowanieTestowe kolejka;
  std::unique_ptr<DrukBonowStacji> druk;
  std::unique_ptr<TRachunek> rach;
  OknoZamowieniaTestowe okno;
};

// A "Margines" that is not a number stops the order before the dialog: no
// ticket, no number, the stored text named (it was printed with a margin of 0).
TEST_F(OrderTickets, AMarginThatIsNotANumberPrintsNothing) {
  dodaj(1);
  const util::MarginesWydruku zly{"dziesięć", std::nullopt};
  // The bad margin fails the order before the dialog: no job, no number, and its own error text
  // shown.
  EXPECT_FALSE(zamow(zly).ok);
  EXPECT_EQ(okno.pokazano, 0);
  EXPECT_TRUE(kolejka.zlecenia.empty());
  EXPECT_EQ(numery(), "1:-");
  EXPECT_EQ(dialogi.teksty(), QStringList{zly.blad()});

  // A negative margin is accepted, and only BAR prints because only goods 1 is on the table.
  EXPECT_TRUE(zamow({"-5", -5}).ok);
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR"}));
}

TEST_F(OrderTickets, OnlyTheAcceptedPrintersRowsAreMarkedAndTheFailedPrinterIsNamed) {
  dodaj(1);
  dodaj(2);
  kolejka.odmowy["KUCHNIA"] = "drukarka wyłączona";
  const Wynik w = zamow();
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR"}));
  // The bar's row got its number even though the kitchen refused.
  const int nr = jeden("select WYDRUK_NR from JXT_KOSZYK where ID_MAG = 1").toInt();
  EXPECT_GT(nr, 0);
  EXPECT_EQ(numery(), "1:" + std::to_string(nr) + " 2:-");
  ASSERT_EQ(dialogi.teksty().size(), 2);
  EXPECT_EQ(dialogi.teksty()[0], "Wydrukowano zamówienie");
  EXPECT_EQ(dialogi.teksty()[1], "Nie wydrukowano zamówienia na drukarce KUCHNIA (drukarka wyłączona)");

  // Sent again once the kitchen is back: only the kitchen's row is new.
  kolejka.odmowy.clear();
  dialogi.wyczysc();
  EXPECT_TRUE(zamow().ok);
  // The queue was not cleared, so BAR is the first run's job and KUCHNIA is the only new one.
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR", "KUCHNIA"}));
  const int nrKuchni = jeden("select WYDRUK_NR from JXT_KOSZYK where ID_MAG = 2").toInt();
  // The kitchen's later number is higher than the bar's.
  EXPECT_GT(nrKuchni, nr);
  EXPECT_EQ(numery(), "1:" + std::to_string(nr) + " 2:" + std::to_string(nrKuchni));
  EXPECT_EQ(dialogi.teksty(), QStringList{"Wydrukowano zamówienie"});
}

TEST_F(OrderTickets, BothPrintersAcceptingMarksBothWithTheirOwnNumbers) {
  dodaj(1);
  dodaj(2);
  EXPECT_TRUE(zamow().ok);
  EXPECT_EQ(kolejka.drukarki(), (Drukarki{"BAR", "KUCHNIA"}));
  const int bar = jeden("select WYDRUK_NR from JXT_KOSZYK where ID_MAG = 1").toInt();
  const int kuchnia = jeden("select WYDRUK_NR from JXT_KOSZYK where ID_MAG = 2").toInt();
  EXPECT_GT(bar, 0);
  // Each printer gets its own number, and the kitchen's is issued after the bar's.
  EXPECT_GT(kuchnia, bar);
  // One page with its bell for each.
  EXPECT_EQ(kolejka.zlecenia[0].dokumentow, 2u);
  EXPECT_EQ(kolejka.zlecenia[0].tytul, "Zamówienie na kuchnię");
  EXPECT_EQ(dialogi.teksty(), QStringList{"Wydrukowano zamówienie"});
}

TEST_F(OrderTickets, NothingNewPrintsNothingAndTellsNothing) {
  dodaj(1);
  ASSERT_TRUE(zamow().ok);
  kolejka.zlecenia.clear();
  dialogi.wyczysc();
  EXPECT_TRUE(zamow().ok);  // "new rows" of a table that has none
  EXPECT_TRUE(kolejka.zlecenia.empty());
  EXPECT_TRUE(dialogi.teksty().isEmpty());
}

TEST_F(OrderTickets, ARefusedCopyOrCourseTicketIsReportedAndMarksNothing) {
  dodaj(1);
  // The copy goes to a printer named by its description, and its refusal is reported like an
  // order's.
  okno.wybor.wynik = 6;  // marked rows (none are): no order, only the copy
  okno.wybor.kopia = true;
  okno.wybor.drukarkaKopii = "Kuchnia główna";
  kolejka.odmowy["Kuchnia główna"] = "brak papieru";
  EXPECT_FALSE(zamow().ok);
  EXPECT_EQ(dialogi.teksty().last(), "Nie wydrukowano zamówienia na drukarce Kuchnia główna (brak papieru)");
  EXPECT_EQ(numery(), "1:-");

  kolejka.odmowy.clear();
  EXPECT_TRUE(zamow().ok);
  EXPECT_EQ(dialogi.teksty().last(), "Wydrukowano kopię zamówienia");
  // A copy that prints still marks no row.
  EXPECT_EQ(numery(), "1:-");

  kolejka.odmowy["BAR"] = "brak papieru";
  rach->pokaz(7);
  // bonKolejnosci prints on BAR with the title "Wydanie". Like the copy, it never sets WYDRUK_NR.
  rach->ustawBiezacy(0);
  EXPECT_FALSE(rach->bonKolejnosci(*druk, dialogi, "Stolik 7").ok);
  EXPECT_EQ(dialogi.teksty().last(), "Nie wydrukowano zamówienia na drukarce BAR (brak papieru)");
  kolejka.odmowy.clear();
  EXPECT_TRUE(rach->bonKolejnosci(*druk, dialogi, "Stolik 7").ok);
  EXPECT_EQ(kolejka.zlecenia.back().tytul, "Wydanie");
  EXPECT_EQ(numery(), "1:-");
}

TEST_F(OrderTickets, InstalledPrintersAreKnownByQueueAndDescription) {
  // The queue names come first, then the descriptions. BAR's empty description adds no entry.
  EXPECT_EQ(druk->zainstalowane(), (Drukarki{"BAR", "KUCHNIA", "Kuchnia główna"}));
}

// The same order through the print scheduler to two virtual printers.
class OrderTicketsOnTheScheduler : public SalesTest {
 protected:
  // The virtual printers are shared by the whole suite. They are created once and deleted after
  // the last test.
  static void SetUpTestSuite() { drukarki = new vardum::testing::DrukarkiKuchni; }
  static void TearDownTestSuite() { delete drukarki; }
  void SetUp() override {
    SalesTest::SetUp();
    // Every test stops at once if the printers failed to start.
    ASSERT_TRUE(drukarki->ok) << drukarki->blad;
    exec("update MAGAZYN set BONOWNIK = 'KUCHNIA' where ID = 2");
    druk = std::make_unique<DrukBonowStacji>(
        station(), cups, DrukBonowStacji::Zrodla{[this] { return stacja.kontekst(op); }, [] { return 2; }});
    rach = std::make_unique<TRachunek>(station(), stacja);
    okno.wybor.wynik = 1;
  }
  Wynik zamow() {
    rach->pokaz(7);
    return rach->zamowienie(okno, *druk, dialogi, "Stolik 7", {"0", 0});
  }

  static vardum::testing::DrukarkiKuchni* drukarki;
  platform::DrukowanieCups cups;
  std::unique_ptr<DrukBonowStacji> druk;
  std::unique_ptr<TRachunek> rach;
  OknoZamowieniaTestowe okno;
};
vardum::testing::DrukarkiKuchni* OrderTicketsOnTheScheduler::drukarki = nullptr;

TEST_F(OrderTicketsOnTheScheduler, EachPrinterGetsItsOwnRowsWithBellsAndAnUnknownQueueFailsMarkingNothing) {
  ASSERT_TRUE(wpis(station()).dodaj_do_rachunku(7, 1, "M", 1, -1, false, "").ok);
  ASSERT_TRUE(wpis(station()).dodaj_do_rachunku(7, 2, "M", 1, -1, false, "").ok);
  // Delivery is asynchronous. Each spy is checked first in case the job already arrived, then
  // waits up to 30 s.
  QSignalSpy doKuchni(&drukarki->kuchnia, &simkitchen::SymulatorKuchni::odebrano);
  QSignalSpy doBaru(&drukarki->bar, &simkitchen::SymulatorKuchni::odebrano);
  ASSERT_TRUE(zamow().ok) << dialogi.teksty().join("\n").toStdString();
  ASSERT_TRUE(doBaru.count() > 0 || doBaru.wait(30000));
  ASSERT_TRUE(doKuchni.count() > 0 || doKuchni.wait(30000));
  const QString b = drukarki->bar.zlecenia().back().opis, k = drukarki->kuchnia.zlecenia().back().opis;
  EXPECT_TRUE(b.contains("Herbata czarna") && !b.contains("Herbata zielona")) << b.toStdString();
  EXPECT_TRUE(k.contains("Herbata zielona") && !k.contains("Herbata czarna")) << k.toStdString();
  // Every page ends with its two bell pulses.
  for (const auto* p : {&drukarki->bar, &drukarki->kuchnia}) {
    // Each PDF document in the job must be followed by two bell pulses, so the counts match and
    // the data ends with them.
    const QByteArray d = p->zlecenia().back().dane, dzwonki = simkitchen::kDzwonek.repeated(2);
    EXPECT_GT(d.count("%PDF-"), 0);
    EXPECT_EQ(d.count("%PDF-"), d.count(dzwonki));
    EXPECT_TRUE(d.endsWith(dzwonki));
  }
  // Both rows were marked once their jobs were accepted.
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 7 and WYDRUK_NR is null"), 0);

  // An extra copy on a printer the scheduler does not know: no job, a
  // message naming it, no marks.
  exec("update JXT_KOSZYK set WYDRUK_NR = null where STOLIK = 7");
  okno.wybor.wynik = 6;  // no marked rows: only the copy
  okno.wybor.kopia = true;
  okno.wybor.drukarkaKopii = "Kuchnia zapasowa";
  EXPECT_FALSE(zamow().ok);
  EXPECT_EQ(dialogi.teksty().last(),
            "Nie wydrukowano zamówienia na drukarce Kuchnia zapasowa (Nie znaleziono "
            "drukarki: Kuchnia zapasowa)");
  EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK where STOLIK = 7 and WYDRUK_NR is null"), 2);
}

}  // namespace
}  // namespace vardum::sales::testing
