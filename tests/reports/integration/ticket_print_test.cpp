/*
 * Sends table 5's kitchen order through wyslijZamowienie and checks what each simulated printer
 * received, which sound played and how basket rows are marked afterwards. The kitchen printers are
 * started once for the whole suite, and each SetUp seeds goods and a service with their ticket
 * printer (BONOWNIK), four basket rows and one component. Markings are read back as
 * WYDRUK/WYDRUK_NR through znaczniki. The last test passes its own Drukowanie that refuses every
 * job.
 */
#include "reports/ticket_print.h"
#include "tests/support/fake_printing.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_database.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

class TicketPrinting : public testing::DatabaseTest {
 protected:
  // Created once per suite and shared by every test; SetUp asserts that it started and prints blad
  // when it did not.
  static void SetUpTestSuite() { drukarki = new testing::DrukarkiKuchni; }
  static void TearDownTestSuite() { delete drukarki; }
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(drukarki->ok) << drukarki->blad;
    kuchnia = &drukarki->kuchnia;
    bar = &drukarki->bar;
    // BONOWNIK ties each item to a printer name: Kawa to BAR, Pizza to Pizzeria, the Obiad service
    // to 'Kuchnia główna'; Ziemniaki has none and only serves as Obiad's component.
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (10, 1, 'Kawa', 'szt', 'BAR')");
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM) values (11, 1, 'Ziemniaki', 'kg')");
    exec("insert into MAGAZYN (ID, MAGAZYN, NAZWA, JM, BONOWNIK) values (12, 1, 'Pizza', 'szt', 'Pizzeria')");
    exec("insert into USLUGI (ID, MAGAZYN, NAZWA, BONOWNIK) values (20, 2, 'Obiad', 'Kuchnia główna')");
    wiersz(1, "Kawa", 10, "M", "Anna");
    wiersz(2, "Obiad", 20, "U", "Piotr");
    // Zupa dnia (row 3) already carries number 3 and uses the Obiad service's printer; its number
    // must survive a new order.
    wiersz(3, "Zupa dnia", 20, "U", "Anna", "3");
    wiersz(4, "Pizza", 12, "M", "Anna");
    // Gives row 2 (Obiad) the 0.25 kg Ziemniaki component, which the kitchen ticket must show as
    // '- Ziemniaki (0.25 kg)'.
    exec(
        "insert into JXT_KOSZYK_POW (ID, ID_JXT_KOSZYK, ID_MAG, VAT_SPRZ_OPIS, ILOSC) values (1, 2, 11, 'A', "
        "0.25)");
    ctx.firma = 1;
    ctx.idOperatora = 1;
  }
  // Every row sits on table 5 of BAR1 with WYDRUK 'T'; nr defaults to SQL null, meaning the row
  // was not sent yet.
  void wiersz(int id, const char* nazwa, int idMag, const char* typ, const char* kelner,
              const char* nr = "null") {
    exec(
        "insert into JXT_KOSZYK (ID, ID_SPRZEDAZY, STOLIK, ILOSC, NAZWA, ID_MAG, TYP, OPERATOR, WYDRUK, "
        "WYDRUK_NR) "
        "values (" +
        std::to_string(id) + ", 'BAR1', 5, 1, '" + nazwa + "', " + std::to_string(idMag) + ", '" + typ +
        "', '" + kelner + "', 'T', " + nr + ")");
  }
  db::Value jeden(const std::string& sql) {
    db::Value v;
    station().oneValue(sql, "", {}, v);
    return v;
  }
  // coalesce turns a null number into 0, so an unsent row reads 'T/0'.
  std::string znaczniki() {  // WYDRUK/WYDRUK_NR of rows 1..4
    std::string t;
    for (int id = 1; id <= 4; ++id) {
      const db::Value v = jeden("select WYDRUK || '/' || coalesce(WYDRUK_NR, 0) from JXT_KOSZYK where ID = " +
                                std::to_string(id));
      t += v.toString() + " ";
    }
    return t;
  }
  // Asks for all rows, for the listed printer names in that order; the result's drukarki entries
  // follow the same order.
  ZamowienieStolika zamowienie(std::vector<std::string> drukarki) {
    ZamowienieStolika z;
    z.jakie = TJakie::Wszystkie;
    z.stolik = 5;
    z.opisStolika = "Stolik 5";
    z.uwagi = "Bez pośpiechu";
    z.drukarki = std::move(drukarki);
    return z;
  }

  db::StationContext ctx;
  platform::DrukowanieCups druk;
  static testing::DrukarkiKuchni* drukarki;
  simkitchen::SymulatorKuchni* kuchnia = nullptr;
  simkitchen::SymulatorKuchni* bar = nullptr;
};
testing::DrukarkiKuchni* TicketPrinting::drukarki = nullptr;

TEST_F(TicketPrinting, TwoPrintersEachGetTheirOwnItemsWithBellsAndTheRowsAreMarked) {
  QSignalSpy doKuchni(kuchnia, &simkitchen::SymulatorKuchni::odebrano);
  QSignalSpy doBaru(bar, &simkitchen::SymulatorKuchni::odebrano);
  // The order is sent with 2 as its fourth argument, and both tickets are then expected to show
  // DZWONEK ×2.
  const WynikZamowienia w =
      wyslijZamowienie(station(), ctx, druk, 2, "BAR1", zamowienie({"Kuchnia główna", "BAR"}));
  ASSERT_TRUE(w.wszystkie()) << w.komunikat();
  EXPECT_EQ(w.komunikat(), "");
  ASSERT_EQ(w.drukarki.size(), 2u);
  const int nrKuchni = w.drukarki[0].nr, nrBaru = w.drukarki[1].nr;
  EXPECT_GT(nrKuchni, 0);
  // Each printer gets its own positive number, and the second listed printer's is greater than the
  // first's.
  EXPECT_GT(nrBaru, nrKuchni);

  // The simulator receives jobs asynchronously, so each spy has either caught a job already or
  // waits up to 30 s for one.
  ASSERT_TRUE(doKuchni.count() > 0 || doKuchni.wait(30000));
  ASSERT_TRUE(doBaru.count() > 0 || doBaru.wait(30000));
  const QString k = kuchnia->zlecenia().back().opis, b = bar->zlecenia().back().opis;
  for (const QString& t :
       {QString("ZAMÓWIENIE"), QString("Stolik 5"), QString("Bez pośpiechu"), QString("1 x Obiad"),
        QString("- Ziemniaki (0.25 kg)"), QString("1 x Zupa dnia"), QString("DZWONEK ×2"), QString("Piotr")})
    EXPECT_TRUE(k.contains(t)) << t.toStdString() << "\n" << k.toStdString();
  EXPECT_FALSE(k.contains("Kawa"));
  EXPECT_TRUE(b.contains("1 x Kawa") && b.contains("DZWONEK ×2")) << b.toStdString();
  EXPECT_FALSE(b.contains("Obiad"));

  // New rows get their printer's number; a row sent before keeps its own;
  // the other printer's row stays as it was.
  EXPECT_EQ(znaczniki(), "N/" + std::to_string(nrBaru) + " N/" + std::to_string(nrKuchni) + " N/3 T/0 ");
  EXPECT_EQ(jeden("select count(*) from WYD_HIS where NR_WYD = 30004").toInt(), 2);
  EXPECT_EQ(jeden("select count(*) from WYD_HIS_DRUKARKA where RODZAJ = 'W'").toInt(), 2);
}

TEST_F(TicketPrinting, UnknownPrinterFailsLeavesItsRowsUnmarkedAndIsNamedToTheOperator) {
  QSignalSpy doBaru(bar, &simkitchen::SymulatorKuchni::odebrano);
  testing::DzwiekTestowy dzwiek;
  // Pizzeria matches no printer queue, while the BAR part still prints; 0 is passed where the
  // first test passed 2.
  const WynikZamowienia w =
      wyslijZamowienie(station(), ctx, druk, 0, "BAR1", zamowienie({"Pizzeria", "BAR"}), &dzwiek);
  // One sound, for the ticket that printed.
  EXPECT_EQ(dzwiek.zagrane, std::vector<std::string>{"gpzd/dd-wyd.wav"});
  // A mixed outcome: neither all printers nor none succeeded.
  EXPECT_FALSE(w.wszystkie());
  EXPECT_FALSE(w.zadna());
  EXPECT_FALSE(w.drukarki[0].wydrukowano);
  EXPECT_TRUE(w.drukarki[1].wydrukowano);
  EXPECT_EQ(w.komunikat(),
            "Nie wydrukowano zamówienia na drukarce Pizzeria (Nie znaleziono drukarki: Pizzeria)");
  ASSERT_TRUE(doBaru.count() > 0 || doBaru.wait(30000));
  EXPECT_FALSE(bar->zlecenia().back().opis.contains("DZWONEK"));  // no bells set
  // Only Kawa (row 1) gets the bar's number; Obiad and Pizza stay 'T/0' and Zupa dnia keeps its 3.
  EXPECT_EQ(znaczniki(), "N/" + std::to_string(w.drukarki[1].nr) + " T/0 T/3 T/0 ");
}

TEST_F(TicketPrinting, APrinterWithoutRowsPrintsNothingAndRefusalsMarkNothing) {
  // Refuses every job and counts how many arrived while wykonaj's runner was active.
  class Odmowa : public platform::Drukowanie {
   public:
    int wywolan = 0, wRunnerze = 0;
    bool runner = false;
    platform::WynikZlecenia wyslij(const std::string&, const std::string&,
                                   const std::vector<platform::DokumentWydruku>&) override {
      ++wywolan;
      if (runner) ++wRunnerze;
      return {false, 0, "", "Drukarka odrzuciła wydruk"};
    }
    void wykonaj(const std::function<void()>& wydruk) override {
      runner = true;
      wydruk();
      runner = false;
    }
  } odmowa;
  auto z = zamowienie({"Drukarka bez pozycji", "Kuchnia główna"});
  // Only rows without a number are asked for; 'Drukarka bez pozycji' matches no item, so its
  // ticket is empty.
  z.jakie = TJakie::Nowe;
  testing::DzwiekTestowy dzwiek;
  const WynikZamowienia w = wyslijZamowienie(station(), ctx, odmowa, 1, "BAR1", z, &dzwiek);
  EXPECT_EQ(odmowa.wywolan, 1);         // the empty ticket never reached the printer
  EXPECT_EQ(odmowa.wRunnerze, 1);       // sent with the print runner on screen
  EXPECT_TRUE(dzwiek.zagrane.empty());  // nothing printed, nothing played
  // The printer with no rows counts as printed although nothing was sent; the refused kitchen
  // ticket does not.
  EXPECT_TRUE(w.drukarki[0].wydrukowano);
  EXPECT_FALSE(w.drukarki[1].wydrukowano);
  // A refusal leaves every marking as it was, including row 3's earlier number.
  EXPECT_EQ(znaczniki(), "T/0 T/0 T/3 T/0 ");
}

}  // namespace
}  // namespace vardum::reports
