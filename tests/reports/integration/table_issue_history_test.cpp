// The table issue document and today's sales history on a real database:
// the chosen basket rows and their total, both layouts' texts, and the
// history's receipts, INFO values and per-operator takings.
#include "reports/history.h"
#include "reports/table_issue.h"
#include "tests/support/fake_printing.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

// Flattens the texts of all pages in page order, so the checks below test presence regardless of
// position or page.
QStringList teksty(const ModelWydruku& m) {
  QStringList t;
  for (const Strona& s : m.strony)
    for (const TekstNaStronie* x : s.teksty()) t << x->tekst;
  return t;
}

// Fixture for table 5 of sale BAR1: three rows on table 5 and one on table 6, all with unit szt
// and type M, plus baseline issue parameters.
class WydanieStolika : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Kawa 2 × 8.50 = 17.00 and Woda 3 × 4 = 12.00 are the rows later chosen, together 29.00;
    // Sernik is on the same table but is not chosen.
    wiersz(1, 5, "Kawa", "2", "8.50");
    wiersz(2, 5, "Sernik", "1", "12");
    wiersz(3, 5, "Woda", "3", "4");
    wiersz(4, 6, "Piwo", "1", "10");  // another table
  }
  void wiersz(int id, int stolik, const char* nazwa, const char* ilosc, const char* cena) {
    exec("insert into JXT_KOSZYK (ID, ID_SPRZEDAZY, STOLIK, NAZWA, ILOSC, CENA, J_M, TYP) values (" +
         std::to_string(id) + ", 'BAR1', " + std::to_string(stolik) + ", '" + nazwa + "', " + ilosc + ", " +
         cena + ", 'szt', 'M')");
  }
  // pytanie is expected as the document caption and in the title after ' - '; podpis_wydruku is
  // expected as the sheet layout's footer and is absent from the narrow one.
  ParametryWydania p() {
    ParametryWydania x;
    x.bar = "BAR1";
    x.stolik = 5;
    x.pytanie = QStringLiteral("Stolik 5 - taras");
    x.podpis_wydruku = QStringLiteral("Restauracja Zdrój");
    return x;
  }
};

TEST_F(WydanieStolika, ChosenRowsOnlyAndTheirTotalOnBothLayouts) {
  ParametryWydania x = p();
  // wybrane narrows the read to basket ids 1 and 3, so Sernik (id 2) and the other table's Piwo
  // (id 4) are left out and only two rows come back.
  x.wybrane = std::vector<long long>{1, 3};
  const DaneWydania d = czytajWydanie(station(), 1, x);
  ASSERT_EQ(d.wiersze.size(), 2u);

  // The sheet layout has numbered columns: Lp. values 1 and 2, each row's value, the total with
  // currency and the two signature captions.
  const QStringList arkusz =
      teksty(ukladWydania(UkladWydania::Arkusz, x, d, QDateTime(QDate(2024, 5, 10), QTime(12, 0))));
  for (const char* t :
       {"DOKUMENT WYDANIA", "Stolik 5 - taras", "Lp.", "Wartość", "1", "Kawa", "17,00", "2", "Woda", "12,00",
        "Razem:", "29,00 zł", "/ sporządził /", "/ podpis /", "Restauracja Zdrój"})
    EXPECT_TRUE(arkusz.contains(QString::fromUtf8(t))) << t << "\n" << arkusz.join('|').toStdString();
  EXPECT_FALSE(arkusz.contains("Sernik"));

  const ModelWydruku w = ukladWydania(UkladWydania::Waski, x, d, QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
  const QStringList waski = teksty(w);
  // The narrow layout puts quantity, unit price and value on one line, e.g. 2 x8,50 with 17,00 zł,
  // and it has no column header or footer.
  for (const char* t : {"DOKUMENT WYDANIA", "Kawa", "2 x8,50  17,00 zł", "3 x4,00  12,00 zł", "29,00 zł"})
    EXPECT_TRUE(waski.contains(QString::fromUtf8(t))) << t << "\n" << waski.join('|').toStdString();
  EXPECT_FALSE(waski.contains("Lp."));                // no column header
  EXPECT_FALSE(waski.contains("Restauracja Zdrój"));  // no page footer
  EXPECT_EQ(w.tytul, QStringLiteral("DOKUMENT WYDANIA - Stolik 5 - taras"));
}

TEST_F(WydanieStolika, EmptyTablePrintsNothingOnEitherLayout) {
  ParametryWydania x = p();
  // Table 9 has no basket rows, so both layouts must return no pages rather than a document with
  // an empty table.
  x.stolik = 9;
  const DaneWydania d = czytajWydanie(station(), 1, x);
  EXPECT_TRUE(ukladWydania(UkladWydania::Arkusz, x, d, QDateTime::currentDateTime()).strony.empty());
  EXPECT_TRUE(ukladWydania(UkladWydania::Waski, x, d, QDateTime::currentDateTime()).strony.empty());
}

// The sound follows a printed document only: not a refused job, not the
// preview, not a table with nothing to print.
TEST_F(WydanieStolika, SoundAfterAPrintedDocumentOnly) {
  // Each case sets the table, the preview flag and whether the fake printer refuses, then gives
  // the expected ok and whether a sound plays.
  struct Case {
    const char* opis;
    int stolik;
    bool podglad;
    bool odmowa;
    bool ok;
    bool gra;
  } cases[] = {
      {"printed", 5, false, false, true, true},
      {"refused", 5, false, true, false, false},
      {"preview", 5, true, false, true, false},
      {"empty table", 9, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Both layouts run for every case, since the sound rule must hold for the narrow and the sheet
    // document alike.
    for (UkladWydania u : {UkladWydania::Waski, UkladWydania::Arkusz}) {
      testing::DrukowanieTestowe druk;
      // The fake refuses jobs for KUCHNIA with this message, which must come back unchanged as
      // w.komunikat; otherwise komunikat stays empty.
      if (c.odmowa) druk.odmowy["KUCHNIA"] = "Drukarka nie odpowiada";
      testing::DzwiekTestowy dzwiek;
      ParametryWydania x = p();
      x.stolik = c.stolik;
      // The sound hook travels in the parameters; zagrane records each sound played, so its size
      // counts the plays.
      x.dzwiek = &dzwiek;
      util::TWydruk td;
      td.drukarka = "KUCHNIA";
      td.podglad = c.podglad;
      CelRaportu cel;
      cel.drukowanie = &druk;
      // A no-op preview target lets the preview case end as ok without opening a window, and
      // without a sound.
      cel.podglad = [](const PodgladRaportu&) {};
      const WynikRaportu w = drukujWydanie(station(), db::StationContext{1, 1, 1}, td, u, x, cel);
      EXPECT_EQ(w.ok, c.ok) << c.opis;
      EXPECT_EQ(w.komunikat, c.odmowa ? "Drukarka nie odpowiada" : "") << c.opis;
      EXPECT_EQ(dzwiek.zagrane.size(), c.gra ? 1u : 0u) << c.opis;
    }
  }
}

TEST(UkladWydania, ComponentsUnlessLeftOutOrTheSingleConfiguredItem) {
  ParametryWydania p;
  DaneWydania d;
  // z is pushed twice with different component fields, giving two rows of the same composite
  // service id 1; the layout must print its name once and count its price once.
  WierszWydania z;  // a composite service with two components
  z.id = 1;
  z.nazwa = "Zestaw";
  z.ilosc = 1;
  z.cena = 20;
  z.jestPow = true;
  z.nazwaPow = "Frytki";
  // The unit 'kg ' is expected without its trailing blank, as in '(0.25 kg)'.
  z.iloscPow = 0.25L;
  z.jmPow = "kg ";
  z.idMag = 11;
  z.ilePow = 2;
  z.idMagPow = 12;
  d.wiersze.push_back(z);
  z.nazwaPow = "Sos";
  z.iloscPow = 1;
  z.jmPow = "szt";
  d.wiersze.push_back(z);
  WierszWydania s;  // a service whose only component is its configured item
  s.id = 2;
  s.nazwa = "Masaż";
  s.ilosc = 1;
  s.cena = 50;
  s.jestPow = true;
  s.nazwaPow = "Olejek";
  s.idMag = 30;
  s.ilePow = 1;
  // idMagPow equals idMag and ilePow is 1, so the only component is the service's own configured
  // item; the test expects no '- Olejek (0 )' line for it.
  s.idMagPow = 30;
  d.wiersze.push_back(s);

  const QStringList t = teksty(ukladWydania(UkladWydania::Arkusz, p, d, QDateTime::currentDateTime()));
  EXPECT_TRUE(t.contains("- Frytki (0.25 kg)")) << t.join('|').toStdString();
  EXPECT_TRUE(t.contains("- Sos (1 szt)"));
  EXPECT_FALSE(t.contains("- Olejek (0 )"));
  // 70,00 zł is Zestaw's 20 counted once plus Masaż's 50, not 20 + 20 + 50 for three rows.
  EXPECT_TRUE(t.contains(QString::fromUtf8("70,00 zł")));  // the composite row counts once
  EXPECT_EQ(t.count("Zestaw"), 1);

  // pomijaj_skladowe drops every component line, so nothing starting with '- ' remains on the
  // narrow layout.
  p.pomijaj_skladowe = true;
  const QStringList bez = teksty(ukladWydania(UkladWydania::Waski, p, d, QDateTime::currentDateTime()));
  EXPECT_TRUE(bez.filter("- ").isEmpty()) << bez.join('|').toStdString();
}

// Sales history fixture: receipts get NR equal to their id, NETTO 10, VAT 0 and one DET_NAG_PL row
// per kind and amount pair; fisk goes into FISKALIZACJA.
class HistoriaSprzedazy : public testing::DatabaseTest {
 protected:
  void paragon(int id, int operator_, const char* fisk,
               std::initializer_list<std::pair<const char*, const char*>> pl, const char* seria = "PA") {
    exec(
        "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, ID_ZATWIERDZIL, DATA_WPISU, "
        "FISKALIZACJA) values (" +
        std::to_string(id) + ", 1, '" + seria + "', 2024, 5, " + std::to_string(id) + ", 10, 0, " +
        std::to_string(operator_) + ", '2024-05-10 10:00', '" + fisk + "')");
    for (const auto& [r, k] : pl)
      exec("insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (" + std::to_string(id) + ", '" + r +
           "', " + k + ")");
  }
  // Each reader opens its own read-only transaction and selects by okresHistorii for 2024-05-10,
  // firma 1 and series PA, so other series are not read.
  std::vector<ParagonHistorii> paragony() {
    db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
    return czytajParagonyHistorii(tr, okresHistorii(QDate(2024, 5, 10), 1, "PA"));
  }
  std::vector<StatystykaOperatora> statystyka() {
    db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
    return czytajStatystykeHistorii(tr, okresHistorii(QDate(2024, 5, 10), 1, "PA"));
  }
};

TEST_F(HistoriaSprzedazy, ReceiptsNewestFirstWithTheirInfoValues) {
  exec("insert into OPERATORZY (ID, NAZWISKO) values (2, 'Nowak')");
  paragon(1, 2, "T", {{"G", "10"}});
  paragon(2, 2, "N", {{"K", "6"}, {"G", "4"}});
  paragon(3, 2, "T", {{"K", "10"}});
  paragon(4, 2, "T", {{"G", "99"}}, "PB");  // another series
  // Receipt 3, the newest, is cancelled; its INFO click must refuse a change of payment form.
  exec("insert into DET_ANUL (ID, ID_NAG) values (1, 3)");
  // Newest first: ids come back 3, 2, 1, and receipt 4 in series PB is excluded.
  const auto p = paragony();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].id, 3);
  EXPECT_EQ(p[2].id, 1);
  // Receipt 2 is stored with FISKALIZACJA 'N', which is enough for the day to report unfiscalised
  // receipts.
  EXPECT_TRUE(saNiezafiskalizowane(p));
  // Expected icon values: 0 for cash alone, 6 for card and cash, 1 for the cancelled card receipt.
  EXPECT_EQ(ikonaPlatnosci(p[2]), 0);
  EXPECT_EQ(ikonaPlatnosci(p[1]), 6);
  EXPECT_EQ(ikonaPlatnosci(p[0]), 1);

  // Cash only: the change window opens with its amounts.
  KlikniecieInfo k = klikniecieInfo(komentarzInfo(p[2]));
  // komentarzInfo writes a receipt's INFO comment and klikniecieInfo parses it back; for a
  // cash-only receipt the parse yields the change action with the receipt id, cash 10 and card 0.
  EXPECT_EQ(k.akcja, KlikniecieInfo::Akcja::ZmianaPlatnosci);
  EXPECT_EQ(k.id_paragonu, 1);
  EXPECT_EQ(double(k.gotowka), 10.0);
  EXPECT_EQ(double(k.karta), 0.0);
  // Cash and card: the two-forms message. Cancelled: the refusal.
  EXPECT_EQ(klikniecieInfo(komentarzInfo(p[1])).komunikat,
            QString::fromUtf8("Istnieje więcej niż jedna forma płatności. Nie można zmienić!"));
  EXPECT_TRUE(
      klikniecieInfo(komentarzInfo(p[0])).komunikat.startsWith(QString::fromUtf8("Nie można zmienić formy")));
  // A cell without the receipt id or the kinds does nothing.
  EXPECT_EQ(klikniecieInfo("<!--[@PLATNOSCI:][@ID_DET_NAG:5]-->").akcja, KlikniecieInfo::Akcja::Nic);
  EXPECT_EQ(klikniecieInfo("<!--[@PLATNOSCI:G]-->").akcja, KlikniecieInfo::Akcja::Nic);
  // A missing MOZNA_PL tag refuses.
  EXPECT_EQ(klikniecieInfo("<!--[@PLATNOSCI:G][@PLATNOSC_GOTOWKA:5][@ID_DET_NAG:5]-->").akcja,
            KlikniecieInfo::Akcja::Komunikat);
}

// With takings by one operator only the RAZEM total row is listed; once a second operator has
// takings, rows per surname appear, Kowalska before Nowak, followed by the total.
TEST_F(HistoriaSprzedazy, StatisticsListOnlyTheTotalForOneOperator) {
  exec("insert into OPERATORZY (ID, NAZWISKO) values (2, 'Nowak')");
  exec("insert into OPERATORZY (ID, NAZWISKO) values (3, 'Kowalska')");
  paragon(1, 2, "T", {{"G", "10"}});
  paragon(2, 2, "T", {{"K", "5"}});
  auto s = statystyka();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].razem);
  EXPECT_EQ(s[0].pracownik, QStringLiteral("RAZEM"));
  EXPECT_EQ(double(s[0].gotowka), 10.0);
  EXPECT_EQ(double(s[0].karta), 5.0);

  paragon(3, 3, "T", {{"K", "7"}});
  s = statystyka();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].pracownik, QStringLiteral("Kowalska"));
  EXPECT_EQ(s[1].pracownik, QStringLiteral("Nowak"));
  EXPECT_TRUE(s[2].razem);
  // The total's card sum adds Nowak's 5 and Kowalska's 7.
  EXPECT_EQ(double(s[2].karta), 12.0);
}

// An empty day gives no receipts and no warning about unfiscalised ones.
TEST_F(HistoriaSprzedazy, DayWithoutReceiptsHasNoWarning) {
  EXPECT_TRUE(paragony().empty());
  EXPECT_FALSE(saNiezafiskalizowane(paragony()));
}

}  // namespace
}  // namespace vardum::reports
