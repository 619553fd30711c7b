/*
 * Runs the daily cash report for one firm, series and day against a test database filled in SetUp,
 * and checks the money per category and payment form, the lists of fiscal documents, cancellations
 * and corrections, the laid-out pages, and the print-history rows each output leaves.
 * czytajRaportDzienny reads the figures, ukladRaportuDziennego turns them into pages, and
 * drukujRaportDzienny does both and sends the result to a PDF file, a preview callback or a
 * Drukowanie. Rows from the day before, the next midnight and another series are there to show
 * they are left out.
 */
#include "reports/daily.h"
#include "tests/support/print_history_count.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vardum::reports {
namespace {

// One day (2024-05-10) of series "PA" of firm 1 with every category, the
// day before and the midnight after.
class DailyReport : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec(
        "insert into OPERATORZY (ID, NAZWISKO, NAZWISKO1, IMIE) values (7, 'Anna Kowalska', 'Kowalska', "
        "'Anna')");
    paragon(1, "2024-05-10 10:00", "T", {{"K", "30"}, {"G", "20"}});
    paragon(2, "2024-05-10 11:00", "N", {{"G", "15"}});
    paragon(3, "2024-05-09 18:00", "T", {{"G", "40"}});  // issued yesterday, cancelled today
    exec(
        "insert into DET_ANUL (ID_NAG, DATA_ANULACJI, ANULOWAL, POWOD) values (3, '2024-05-10 09:00', 7, "
        "'Pomyłka kelnera')");
    paragon(4, "2024-05-10 00:00", "T", {{"G", "5"}});          // the first moment of the day
    paragon(5, "2024-05-11 00:00", "T", {{"G", "1000"}});       // the next day
    paragon(6, "2024-05-10 12:00", "T", {{"G", "999"}}, "PB");  // another series
    // A transfer (P) invoice of 100, then an advance invoice of 20 paid by card (K); the advance
    // is in series ZL but written through register PA, and FK_ZALICZKI ties it to invoice 1.
    exec(
        "insert into FK_NAG (ID, FIRMA, SERIA, DATA_WYSTAWIENIA, BRUTTO, FISKALIZACJA) values (1, 1, 'PA', "
        "'2024-05-10', 100, 'T')");
    exec("insert into FK_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (1, 'P', 100)");
    exec(
        "insert into FK_NAG (ID, FIRMA, SERIA, REJESTR_ZAPISUJACY, DATA_WYSTAWIENIA, BRUTTO, FISKALIZACJA) "
        "values (2, 1, 'ZL', 'PA', '2024-05-10', 20, 'T')");
    exec("insert into FK_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (2, 'K', 20)");
    exec("insert into FK_ZALICZKI (ID, ID_FK_NAG, ID_FK_ZAL) values (1, 1, 2)");
    // A correction in series PA returning 5 in cash (G), the -5 of the correction category.
    exec(
        "insert into KS_NAG (ID, FIRMA, TYP, DATA, NUMER_CALY, WYSTAWIL1, REJESTR_ZLECAJACY, UWAGI) values "
        "(1, 1, 'PA', '2024-05-10', 'KOR 1/PA/2024', 'Jan Nowak', 'PA', 'Zwrot za zupę')");
    exec("insert into KS_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (1, 'G', -5)");
    exec(
        "insert into KARNET_DOLADOANIA (ID, FIRMA, SERIA, DATA, KWOTA) values (1, 1, 'PA', '2024-05-10 "
        "13:00', "
        "50)");
    exec("insert into KARNET_DOLADOANIA_PL (ID_NAG, RODZAJ, KWOTA) values (1, 'G', 50)");
    // Two accounting notes: type O adds 7 in cash, while type U, stored as 3 by card, is reported
    // as -3.
    exec(
        "insert into NOTY_KS_NAG (ID, FIRMA, SERIA, DATA_WYSTAWIENIA, RODZAJ, WARTOSC, FORMA_PLATNOSCI) "
        "values "
        "(1, 1, 'PA', '2024-05-10', 'O', 7, 'G')");
    exec(
        "insert into NOTY_KS_NAG (ID, FIRMA, SERIA, DATA_WYSTAWIENIA, RODZAJ, WARTOSC, FORMA_PLATNOSCI) "
        "values "
        "(2, 1, 'PA', '2024-05-10', 'U', 3, 'K')");
    // A KP cash entry of 6 for PA, reported as the climate fee in cash.
    exec(
        "insert into KASA (ID, FIRMA, DATA, ROK, TYP, KWOTA, SERIA, TYP_TRANZAKCJI) values (1, 1, "
        "'2024-05-10 14:00', 2024, 'KP', 6, 'PA', 'OK')");
    // A pass correction paid by transfer (P), listed apart in korektyKarnetow and printed with its
    // 15:00 entry time.
    exec(
        "insert into KARNET_KOREKTA (ID, FIRMA, SERIA, ROK, NR, DATA_WPISU, PRZYCZYNA, PLATNOSC, KWOTA, "
        "ID_OPERATORA) values (1, 1, 'PA', 2024, 3, '2024-05-10 15:00', 'Zwrot', 'P', 10, 7)");
    exec("insert into TYP_POBYTU (ID, FIRMA, NAZWA) values (1, 1, 'Sanatoryjny')");
    exec("insert into KURACJUSZE (ID, NAZWISKO, TYP_POBYTU) values (1, 'Wiśniewski', 1)");
    // Baskets of 2 × 12 at 16:00 and 1 × 10 at midnight give the 34 under inne.
    koszyk(1, "2024-05-10 16:00", "2", "12");
    koszyk(2, "2024-05-10 00:00", "1", "10");
    koszyk(3, "2024-05-11 00:00", "1", "500");  // counted on the next day only
  }
  // Inserts a receipt with one payment row per form and amount pair; brutto is built as an SQL sum
  // such as 0+30+20, so the database stores 50 in NETTO, and the id doubles as NR.
  void paragon(int id, const char* kiedy, const char* fisk,
               std::vector<std::pair<const char*, const char*>> pl, const char* seria = "PA") {
    std::string brutto = "0";
    for (auto& [r, k] : pl) brutto += std::string("+") + k;
    exec(
        "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, DATA_WPISU, FISKALIZACJA) "
        "values (" +
        std::to_string(id) + ", 1, '" + seria + "', 2024, 5, " + std::to_string(id) + ", " + brutto +
        ", 0, '" + kiedy + "', '" + fisk + "')");
    for (auto& [r, k] : pl)
      exec("insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (" + std::to_string(id) + ", '" + r +
           "', " + k + ")");
  }
  // Basket row of customer 1, the one inserted in SetUp, with no discount.
  void koszyk(int id, const char* kiedy, const char* ilosc, const char* cena) {
    exec("insert into KURACJUSZE_KOSZYK (ID, ID_KURACJUSZA, CENA, ILOSC, RABAT, DATA_WPISU, SERIA) values (" +
         std::to_string(id) + ", 1, " + cena + ", " + ilosc + ", 0, '" + kiedy + "', 'PA')");
  }
  // Reads the report for firm 1, series PA, from 2024-05-10 to the same day.
  DaneRaportuDziennego dzien() {
    return czytajRaportDzienny(station(), 1, "PA", QDate(2024, 5, 10), QDate(2024, 5, 10));
  }
  util::TWydruk zadanie() {
    util::TWydruk td;
    td.handle_db = &station().connection();
    td.pytanie = "PA";
    td.tytul = "BAR1";
    td.tlo = "Kowalska";
    td.podpis_wydruku = "Zdrój Słoneczny";
    td.dt1 = td.dt2 = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
    return td;
  }
  int historia(const char* rodzaj) { return vardum::testing::wpisyHistoriiWydrukow(station(), rodzaj); }
  db::StationContext ctx{1, 1, 7};
};

TEST_F(DailyReport, EveryCategoryOfTheDay) {
  struct Oczekiwany {
    const char* nazwa;
    double karta, gotowka, przelew, karnet, inne;
  };
  // Rows follow the order of d.kategorie. All receipts: card 30 from receipt 1, cash 20 + 15 + 5
  // from receipts 1, 2 and 4; receipt 3 counts only as cancelled, by its cancellation date, and
  // receipts 5 and 6 not at all.
  const std::vector<Oczekiwany> oczekiwane{
      {"PARAGONY (wszystkie)", 30, 40, 0, 0, 0},
      {"PARAGONY NIEZAFISKALIZOWANE", 0, 15, 0, 0, 0},
      {"PARAGONY ANULOWANE", 0, -40, 0, 0, 0},
      {"FAKTURY ZAFISKALIZOWANE - SPRZEDAŻ", 0, 0, 100, 0, 0},
      {"FAKTURY ZAFISKALIZOWANE - ZALICZKI", 20, 0, 0, 0, 0},
      {"FAKTURY KOREKTY - SPRZEDAŻ", 0, -5, 0, 0, 0},
      {"KARNETY", 0, 50, 0, 0, 0},
      {"NOTY KSIĘGOWE - OBCIĄŻENIOWE", 0, 7, 0, 0, 0},
      {"NOTY KSIĘGOWE - UZNANIOWE", -3, 0, 0, 0, 0},
      {"OPŁATA KLIMATYCZNA", 0, 6, 0, 0, 0},
      {"KOSZYKI KLIENCKIE", 0, 0, 0, 0, 34},
  };
  const DaneRaportuDziennego d = dzien();
  ASSERT_EQ(d.kategorie.size(), oczekiwane.size());
  for (std::size_t i = 0; i < oczekiwane.size(); ++i) {
    const auto& k = d.kategorie[i];
    const auto& o = oczekiwane[i];
    SCOPED_TRACE(o.nazwa);
    EXPECT_EQ(k.nazwa.toStdString(), o.nazwa);
    EXPECT_DOUBLE_EQ(double(k.karta), o.karta);
    EXPECT_DOUBLE_EQ(double(k.gotowka), o.gotowka);
    EXPECT_DOUBLE_EQ(double(k.przelew), o.przelew);
    EXPECT_DOUBLE_EQ(double(k.karnet), o.karnet);
    EXPECT_DOUBLE_EQ(double(k.inne), o.inne);
    EXPECT_DOUBLE_EQ(double(k.kaucje), 0);
  }
  ASSERT_EQ(d.fiskalne.size(), 3u);
  EXPECT_DOUBLE_EQ(double(d.fiskalne[0].kwota), 55);  // receipts 1 and 4
  EXPECT_DOUBLE_EQ(double(d.fiskalne[1].kwota), 80);  // less its advance
  EXPECT_DOUBLE_EQ(double(d.fiskalne[2].kwota), 20);
  ASSERT_EQ(d.anulowane.size(), 1u);
  EXPECT_EQ(d.anulowane[0].numer, "3/PA/05/2024");
  // The canceller is NAZWISKO1 then IMIE of operator 7, not its NAZWISKO column; the number joins
  // NR, series, two-digit month and year.
  EXPECT_EQ(d.anulowane[0].anulowal, "Kowalska Anna");
  EXPECT_DOUBLE_EQ(double(d.anulowane[0].gotowka), -40);
  ASSERT_EQ(d.korekty.size(), 1u);
  EXPECT_DOUBLE_EQ(double(d.korekty[0].gotowka), -5);
  ASSERT_EQ(d.korektyKarnetow.size(), 1u);
  EXPECT_DOUBLE_EQ(double(d.korektyKarnetow[0].przelew), 10);
}

TEST_F(DailyReport, LayoutSumsWithoutTheGreyLineAndNoDepositSection) {
  const ModelWydruku m =
      ukladRaportuDziennego(dzien(), zadanie(), QDateTime(QDate(2024, 5, 10), QTime(22, 0)));
  bool szary = false, kaucje = false, suma = false, sprawdzenie = false, korektaKarnetu = false;
  for (const Strona& s : m.strony)
    for (const TekstNaStronie* t : s.teksty()) {
      // The non-fiscal line gets a background, and its 15 is left out of the total since receipt 2
      // is already in the all-receipts line: cash 73 - 15 = 58, so 47 + 58 + 100 + 34 = 239.
      if (t->tekst == "PARAGONY NIEZAFISKALIZOWANE") szary = t->tlo.isValid();
      if (t->tekst == "Kaucje") kaucje = true;
      // card 47, cash 58, transfer 100, other 34
      if (t->tekst == "239,00 zł") suma = true;
      if (t->tekst == "Sprawdzono z wydrukiem z terminala płatniczego") sprawdzenie = true;
      if (t->tekst == "10/05/2024 15:00") korektaKarnetu = true;
    }
  EXPECT_TRUE(szary);
  EXPECT_FALSE(kaucje);
  EXPECT_TRUE(suma);
  EXPECT_TRUE(sprawdzenie);
  EXPECT_TRUE(korektaKarnetu);
}

TEST_F(DailyReport, EmptyDayPrintsNothing) {
  util::TWydruk td = zadanie();
  td.dt1 = td.dt2 = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
  // 1 January 2023 has no rows, so the layout has no pages; the empty third argument passes an
  // invalid print time.
  const ModelWydruku m =
      ukladRaportuDziennego(czytajRaportDzienny(station(), 1, "PA", td.dt1.date(), td.dt2.date()), td, {});
  EXPECT_TRUE(m.strony.empty());
}

// Drukowanie that refuses every job as not accepted, with the message the test expects back in
// komunikat.
class Odmowa : public platform::Drukowanie {
 public:
  platform::WynikZlecenia wyslij(const std::string&, const std::string&,
                                 const std::vector<platform::DokumentWydruku>&) override {
    return {false, 0, "", "Drukarka odmówiła"};
  }
};

// Each output writes to the print history: E for the PDF file, P for the preview, and no W when
// the printer refuses.
TEST_F(DailyReport, OutputsAreRecordedInThePrintHistory) {
  QTemporaryDir dir;
  const std::string plik = (dir.path() + "/dzienny.pdf").toStdString();
  CelRaportu pdf;
  pdf.plikPdf = plik;
  const WynikRaportu w = drukujRaportDzienny(station(), ctx, zadanie(), pdf);
  EXPECT_TRUE(w.ok) << w.komunikat;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(plik)));
  EXPECT_EQ(historia("E"), 1);

  util::TWydruk td = zadanie();
  td.podglad = true;
  int pokazane = 0;
  CelRaportu podglad;
  podglad.podglad = [&](const PodgladRaportu& p) { pokazane = static_cast<int>(p.model.strony.size()); };
  EXPECT_TRUE(drukujRaportDzienny(station(), ctx, td, podglad).ok);
  EXPECT_GT(pokazane, 0);
  EXPECT_EQ(historia("P"), 1);

  Odmowa odmowa;
  CelRaportu druk;
  druk.drukowanie = &odmowa;
  const WynikRaportu o = drukujRaportDzienny(station(), ctx, zadanie(), druk);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.komunikat, "Drukarka odmówiła");
  EXPECT_EQ(historia("W"), 0);
  db::Value v;
  // The three runs together leave three rows under NR_WYD 30000.
  station().oneValue("select count(*) from WYD_HIS where NR_WYD = 30000", "", {}, v);
  EXPECT_EQ(v.toInt(), 3);
}

}  // namespace
}  // namespace vardum::reports
