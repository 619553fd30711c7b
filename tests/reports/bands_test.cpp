/*
 * Checks how a Raport of bands is laid out into the pages of a ModelWydruku and rendered to PDF.
 * Each test builds bands with pasmoTekstu, calls rozloz (or rozlozZlozony for several reports),
 * then finds texts on each Strona and compares their tops with positions worked out from an A4
 * page, in millimetres. The PDF test reads the rendered text back through pdftotext, so it needs
 * that tool installed.
 */
#include "reports/bands.h"
#include "reports/render.h"
#include "tools/sim-kitchen/pdf_text.h"

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

// Band of the given kind holding one 5-high text at its top left; the band's height, 10 by
// default, sets how far the next band moves down unless the text stretches it.
Pasmo pasmoTekstu(RodzajPasma r, const QString& t, double wysokosc = 10, double szerokosc = 70) {
  Pasmo p(r, wysokosc);
  p.tekst(QRectF(0, 0, szerokosc, 5), t);
  return p;
}

// Report with a 10-high page header, an 8-high numbered page footer and the given count of 10-high
// details named 0, 1, 2 and so on; zero details leaves only header and footer.
Raport raportZeStopka(int wierszy) {
  Raport r;
  r.naglowekStrony = pasmoTekstu(RodzajPasma::NaglowekStrony, "NAGŁÓWEK");
  r.stopkaStrony = Pasmo(RodzajPasma::StopkaStrony, 8);
  // numeracja marks the text whose {strona} and {stron} are filled with the page number and page
  // count, as "Strona 2 z 3" on the second of three pages.
  r.stopkaStrony->tekst(QRectF(0, 0, 70, 5), "Strona {strona} z {stron}").numeracja = true;
  for (int i = 0; i < wierszy; ++i)
    r.tresc.push_back(pasmoTekstu(RodzajPasma::Szczegoly, QString::number(i)));
  return r;
}

// Detail texts of a page in order, with their tops.
std::vector<std::pair<QString, double>> szczegoly(const Strona& s) {
  std::vector<std::pair<QString, double>> w;
  for (const TekstNaStronie* t : s.teksty()) {
    bool liczba = false;
    t->tekst.toInt(&liczba);
    // Only texts that parse as integers count as details; header, footer and group texts fail
    // toInt and are skipped.
    if (liczba) w.emplace_back(t->tekst, t->obszar.top());
  }
  return w;
}

TEST(Bands, PaginatesDetailsBetweenHeaderAndFooterWithPageNumbers) {
  // A4 297 mm: 10 mm margins, 10 mm header and 8 mm footer leave 259 mm,
  // that is 25 details of 10 mm per page.
  const ModelWydruku m = raportZeStopka(60).rozloz();
  ASSERT_EQ(m.strony.size(), 3u);
  int nastepny = 0;
  for (std::size_t i = 0; i < m.strony.size(); ++i) {
    const Strona& s = m.strony[i];
    ASSERT_NE(s.tekst("NAGŁÓWEK"), nullptr);
    EXPECT_DOUBLE_EQ(s.tekst("NAGŁÓWEK")->obszar.top(), 10);
    const auto* stopka = s.tekst(QString("Strona %1 z 3").arg(i + 1));
    ASSERT_NE(stopka, nullptr) << i;
    EXPECT_DOUBLE_EQ(stopka->obszar.top(), 297 - 10 - 8);
    const auto d = szczegoly(s);
    // 60 details split 25, 25 and 10.
    EXPECT_EQ(d.size(), i < 2 ? 25u : 10u);
    for (const auto& [tekst, gora] : d) {
      EXPECT_EQ(tekst.toInt(), nastepny++);
      // Details start below the header, which spans 10 to 20, and end at or above the footer top
      // at 279; 1e-6 allows for rounding in summed tops.
      EXPECT_GE(gora, 20);
      EXPECT_LE(gora + 10, stopka->obszar.top() + 1e-6);
    }
  }
}

TEST(Bands, StretchingTextGrowsItsBandAndPushesTheNextOneDown) {
  Raport r;
  Pasmo dlugie(RodzajPasma::Szczegoly, 5);
  dlugie.tekst(QRectF(0, 0, 30, 5), QString("bardzo długi opis potrawy ").repeated(6));
  // The text wraps inside its 30-wide box, so the band measures taller than 15 although it was
  // made 5 high.
  const double h = dlugie.zmierz();
  EXPECT_GT(h, 15);
  r.tresc.push_back(dlugie);
  r.tresc.push_back(pasmoTekstu(RodzajPasma::Szczegoly, "7"));
  const ModelWydruku m = r.rozloz();
  ASSERT_EQ(m.strony.size(), 1u);
  const auto* dol = m.strony[0].tekst("7");
  ASSERT_NE(dol, nullptr);
  // With no page header the first band starts at the 10 mm margin, so the next detail sits right
  // below the stretched band, at 10 + h.
  EXPECT_NEAR(dol->obszar.top(), 10 + h, 1e-6);
  EXPECT_NEAR(m.strony[0].teksty()[0]->obszar.height(), h, 1e-6);
}

TEST(Bands, GroupHeaderMovesToTheNextPageWithItsFirstDetailAndChildrenFollowTheirParent) {
  Raport r;  // 277 mm of room: 27 details fill 270 mm
  for (int i = 0; i < 27; ++i) r.tresc.push_back(pasmoTekstu(RodzajPasma::Szczegoly, QString::number(i)));
  Pasmo grupa = pasmoTekstu(RodzajPasma::NaglowekGrupy, "GRUPA", 5);
  grupa.trzymajZNastepnym = true;
  r.tresc.push_back(grupa);
  Pasmo wiersz = pasmoTekstu(RodzajPasma::Szczegoly, "99");
  wiersz.potomne.push_back(pasmoTekstu(RodzajPasma::Potomny, "uwaga", 4));
  r.tresc.push_back(wiersz);
  const ModelWydruku m = r.rozloz();
  // After 27 details 7 mm are left: the 5-high group header alone would fit, but held with its
  // 10-high detail it needs 15, so both move to page 2, and the 4-high child follows its parent at
  // 15 + 10 = 25.
  ASSERT_EQ(m.strony.size(), 2u);
  EXPECT_EQ(m.strony[0].tekst("GRUPA"), nullptr);
  ASSERT_NE(m.strony[1].tekst("GRUPA"), nullptr);
  EXPECT_DOUBLE_EQ(m.strony[1].tekst("GRUPA")->obszar.top(), 10);
  EXPECT_DOUBLE_EQ(m.strony[1].tekst("99")->obszar.top(), 15);
  EXPECT_DOUBLE_EQ(m.strony[1].tekst("uwaga")->obszar.top(), 25);
}

TEST(Bands, TitleColumnHeaderAndSummaryInTheirPlaces) {
  Raport r = raportZeStopka(30);
  r.tytul = pasmoTekstu(RodzajPasma::Tytul, "TYTUŁ");
  r.naglowekKolumn = pasmoTekstu(RodzajPasma::NaglowekKolumn, "Nazwa", 6);
  r.podsumowanie = pasmoTekstu(RodzajPasma::Podsumowanie, "Razem:");
  const ModelWydruku m = r.rozloz();
  ASSERT_EQ(m.strony.size(), 2u);
  EXPECT_NE(m.strony[0].tekst("TYTUŁ"), nullptr);
  // The title prints on the first page only; the column header sits right below it there (20 + 10
  // = 30) and right below the page header elsewhere (20).
  EXPECT_EQ(m.strony[1].tekst("TYTUŁ"), nullptr);
  for (const Strona& s : m.strony)
    EXPECT_DOUBLE_EQ(s.tekst("Nazwa")->obszar.top(), s.tekst("TYTUŁ") ? 30 : 20);
  // The summary follows the last detail, so with the 30 details spilling onto page 2 it appears
  // only there.
  EXPECT_EQ(m.strony[0].tekst("Razem:"), nullptr);
  ASSERT_NE(m.strony[1].tekst("Razem:"), nullptr);
  EXPECT_GT(m.strony[1].tekst("Razem:")->obszar.top(), m.strony[1].tekst("29")->obszar.top());
}

TEST(Bands, EmptyReportPrintsNothingWhenSoSetAndCompositeNumbersAllPages) {
  Raport pusty = raportZeStopka(0);
  // With drukujPusty at its default an empty report still yields one page carrying header and
  // footer; switched off, it yields none.
  EXPECT_EQ(pusty.rozloz().strony.size(), 1u);
  pusty.drukujPusty = false;
  EXPECT_TRUE(pusty.rozloz().strony.empty());

  const Raport a = raportZeStopka(30), b = raportZeStopka(3);
  // Pages of a, the now pageless pusty, and b: 2 + 0 + 1 = 3, numbered across the whole model.
  const ModelWydruku m = rozlozZlozony({&a, &pusty, &b}, "Razem");
  ASSERT_EQ(m.strony.size(), 3u);
  EXPECT_NE(m.strony[2].tekst("Strona 3 z 3"), nullptr);
  EXPECT_NE(m.strony[2].tekst("0"), nullptr);  // b starts on a page of its own
  EXPECT_EQ(m.tytul, "Razem");
}

TEST(Render, PdfCarriesThePolishTextOfEveryPage) {
  Raport r = raportZeStopka(30);
  Czcionka c;
  c.przekreslona = true;
  c.pogrubiona = true;
  Pasmo p(RodzajPasma::Szczegoly, 6);
  p.tekst(QRectF(0, 0, 70, 5), "2 x Żurek łódzki", c);
  p.linia(0, 5, 70, Qt::gray);
  r.tresc.insert(r.tresc.begin(), p);
  const ModelWydruku m = r.rozloz("Zamówienie");
  const QByteArray pdf = doPdf(m);
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  const auto tekst = simkitchen::tekstPdf(pdf);
  ASSERT_TRUE(tekst.has_value()) << "pdftotext is missing (scripts/install-deps.sh)";
  EXPECT_TRUE(tekst->contains("2 x Żurek łódzki")) << tekst->toStdString();
  EXPECT_TRUE(tekst->contains("Strona 2 z 2"));
  // pdftotext ends each page with a form feed, so two of them mean two pages.
  EXPECT_EQ(tekst->count('\f'), 2);
  // One page of its own (tickets send every page as a document).
  const auto druga = simkitchen::tekstPdf(doPdf(m, 1, 2));
  ASSERT_TRUE(druga.has_value());
  EXPECT_FALSE(druga->contains("Żurek"));
  EXPECT_TRUE(druga->contains("Strona 2 z 2"));
  // The strike-out lives in the model only.
  EXPECT_TRUE(m.strony[0].tekst("2 x Żurek łódzki")->czcionka.przekreslona);
}

}  // namespace
}  // namespace vardum::reports
