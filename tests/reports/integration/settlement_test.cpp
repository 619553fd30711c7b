/*
 * Checks the operator settlement and the left page margin shared by three printouts.
 * OperatorSettlement seeds two payment forms with their display order, a stay type and one guest.
 * Each test adds receipts and basket entries through its helpers, reads the settlement for
 * operator 7 on one day with czytaj, and passes the rows to ukladRozliczenia to get a print model.
 * PageMargin builds each printout at margin 0 and at three other margins and compares where the
 * first text starts.
 */
#include "reports/settlement.h"
#include "reports/table_issue.h"
#include "reports/ticket.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace vardum::reports {
namespace {

// Operator 7 ("Kowalska") on 2024-05-10, series "PA".
class OperatorSettlement : public testing::DatabaseTest {
 protected:
  // KOLEJNOSC puts Karta (1) before Gotówka (2), and the settlement rows are expected in that
  // order, not in key order.
  void SetUp() override {
    DatabaseTest::SetUp();
    exec("insert into FK_FORMY_PL (KLUCZ, NAZWA, KOLEJNOSC) values ('G', 'Gotówka', 2)");
    exec("insert into FK_FORMY_PL (KLUCZ, NAZWA, KOLEJNOSC) values ('K', 'Karta', 1)");
    exec("insert into TYP_POBYTU (ID, FIRMA, NAZWA) values (1, 1, 'Sanatoryjny')");
    exec("insert into KURACJUSZE (ID, NAZWISKO, TYP_POBYTU) values (1, 'Wiśniewski', 1)");
  }
  // Each receipt gets a header dated 2024-05-10 in series PA and a single payment row of the given
  // kind; anulowany adds a cancellation record, and such a receipt is expected to drop out of the
  // settlement.
  void paragon(int id, int zatwierdzil, const char* rodzaj, const char* kwota, bool anulowany = false) {
    exec("insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, DATA_WPISU, ID_ZATWIERDZIL) values (" +
         std::to_string(id) + ", 1, 'PA', 2024, 5, '2024-05-10 10:00', " + std::to_string(zatwierdzil) + ")");
    exec("insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (" + std::to_string(id) + ", '" + rodzaj +
         "', " + kwota + ")");
    if (anulowany)
      exec("insert into DET_ANUL (ID_NAG, DATA_ANULACJI) values (" + std::to_string(id) +
           ", '2024-05-10 11:00')");
  }
  // Basket entries name their operator by surname, not by id; every entry has RABAT 10, and a
  // price of 50 is expected to show as 45.
  void koszyk(const char* kto, const char* cena) {
    exec(std::string("insert into KURACJUSZE_KOSZYK (ID_KURACJUSZA, CENA, ILOSC, RABAT, DATA_WPISU, SERIA, "
                     "OPERATOR) values (1, ") +
         cena + ", 1, 10, '2024-05-10 12:00', 'PA', '" + kto + "')");
  }
  // Reads for firma 1, series PA, operator id 7 with surname Kowalska, over the single day
  // 2024-05-10; receipts are matched by the id and basket entries by the surname.
  std::vector<WierszRozliczenia> czytaj() {
    return czytajRozliczenie(station(), 1, "PA", 7, "Kowalska", QDate(2024, 5, 10), QDate(2024, 5, 10));
  }
};

TEST_F(OperatorSettlement, FormsInTheirOrderUnknownLastCancelledAndOthersLeftOut) {
  paragon(1, 7, "G", "20");
  paragon(2, 7, "K", "30");
  paragon(3, 7, "X", "5");          // a code with no payment form
  paragon(4, 7, "G", "100", true);  // cancelled
  paragon(5, 8, "G", "1000");       // another operator
  koszyk("Kowalska", "50");         // the same surname counts
  koszyk("Nowak", "70");            // another operator's entry does not
  struct O {
    const char* nazwa;
    const char* rodzaj;
    double kwota;
  };
  // Expected order: known forms by KOLEJNOSC, then the basket total under kind '|', then the
  // unknown code X last with an empty name; receipt 4 (cancelled), receipt 5 (operator 8) and
  // Nowak's basket are absent.
  const std::vector<O> oczekiwane{
      {"Karta", "K", 30}, {"Gotówka", "G", 20}, {"KOSZYK", "|", 45}, {"", "X", 5}};
  const auto w = czytaj();
  ASSERT_EQ(w.size(), oczekiwane.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].nazwa.toStdString(), oczekiwane[i].nazwa);
    EXPECT_EQ(w[i].rodzaj.toStdString(), oczekiwane[i].rodzaj);
    EXPECT_DOUBLE_EQ(double(w[i].kwota), oczekiwane[i].kwota);
  }
  util::TWydruk td;
  td.tytul = "BAR1";
  td.pytanie = "PA";
  td.tlo = "Kowalska";
  // tytul and pytanie form the title checked below; the last argument is the left margin in mm (0
  // here), as the PageMargin test varies it.
  const ModelWydruku m = ukladRozliczenia(w, td, {}, QDateTime(QDate(2024, 5, 10), QTime(20, 0)), 0);
  ASSERT_EQ(m.strony.size(), 1u);
  EXPECT_NE(m.strony[0].tekst("55,00 zł"), nullptr);  // sales: 30 + 20 + 5
  EXPECT_NE(m.strony[0].tekst("45,00 zł"), nullptr);  // baskets
  EXPECT_EQ(m.tytul, "Obroty w/g pracownika BAR1 - PA");
}

// The only receipt belongs to operator 8, so the settlement has no rows and the layout must give
// no pages at all rather than an empty page.
TEST_F(OperatorSettlement, NothingSoldNothingPrinted) {
  paragon(1, 8, "G", "20");
  util::TWydruk td;
  EXPECT_TRUE(ukladRozliczenia(czytaj(), td, {}, {}, 0).strony.empty());
}

// The station's "Margines" is the left page margin of the operator
// settlement, the order ticket and the narrow issue document alike: every
// item moves right (or left, for a negative margin) by it.
TEST(PageMargin, ShiftsTheFirstItemOfEveryMarginedPrintout) {
  // One fixed timestamp keeps each layout identical between the zero-margin baseline and the
  // shifted runs.
  const QDateTime teraz(QDate(2024, 5, 10), QTime(20, 0));
  const std::map<std::string, std::function<ModelWydruku(double)>> wydruki{
      {"settlement",
       [&](double m) {
         util::TWydruk td;
         td.tlo = "Kowalska";
         return ukladRozliczenia({{QStringLiteral("Gotówka"), "G", 1, 20}}, td, {}, teraz, m);
       }},
      {"ticket",
       [&](double m) {
         ParametryBonu p;
         // The ticket and the issue document take the margin through marginesMm in their
         // parameters; the settlement takes it as its last argument.
         p.marginesMm = m;
         WierszBonu w;
         w.id = 1;
         w.ilosc = 1;
         w.nazwa = QStringLiteral("Kawa");
         return ukladBonu(p, {w}, teraz);
       }},
      {"narrow issue document", [&](double m) {
         ParametryWydania p;
         p.marginesMm = m;
         DaneWydania d;
         WierszWydania w;
         w.id = 1;
         w.nazwa = "Kawa";
         w.ilosc = 1;
         w.cena = 8;
         d.wiersze.push_back(w);
         return ukladWydania(UkladWydania::Waski, p, d, teraz);
       }}};
  // at() throws instead of reading past the end when a layout has no page or no text, so an empty
  // printout fails the test loudly.
  auto xPierwszego = [](const ModelWydruku& m) { return m.strony.at(0).teksty().at(0)->obszar.x(); };
  for (const auto& [nazwa, uklad] : wydruki) {
    // The shift is measured against the zero-margin run, so each layout's own offset cancels out:
    // a first text at x=3 with margin 0 must sit at -2 with margin -5.
    const double zero = xPierwszego(uklad(0));
    for (const double m : {10.0, -5.0, 25.0})
      EXPECT_DOUBLE_EQ(xPierwszego(uklad(m)) - zero, m) << nazwa << " " << m;
  }
}

}  // namespace
}  // namespace vardum::reports
