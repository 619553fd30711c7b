/*
 * Drives the report preview window over a laid-out model. Each test builds a Raport from detail
 * bands, lays it out with rozloz and hands the pages to TPodglad. The tests check that page
 * numbers are clamped to the existing pages and that saving a PDF reports success only when the
 * file is written. They also check that the print button is visible whether or not its callback is
 * set, and is disabled without one.
 */
#include "reports/bands.h"
#include "reports/ui/podglad.h"
#include "tools/sim-kitchen/pdf_text.h"

#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

TEST(Preview, PagesThroughTheModelAndSavesThePdf) {
  Raport r;
  // Forty 10-unit detail bands spill onto a second page; the clamp checks below expect exactly two
  // pages, indices 0 and 1.
  for (int i = 0; i < 40; ++i) {
    Pasmo p(RodzajPasma::Szczegoly, 10);
    p.tekst(QRectF(0, 0, 70, 5), QString("pozycja %1").arg(i));
    r.tresc.push_back(p);
  }
  TPodglad okno(r.rozloz("Podgląd"));
  // Out-of-range requests are clamped, not ignored: 5 lands on the last page (1) and -1 on the
  // first (0).
  okno.pokazStrone(5);
  EXPECT_EQ(okno.biezacaStrona(), 1);
  okno.pokazStrone(-1);
  EXPECT_EQ(okno.biezacaStrona(), 0);
  QString zapisany;
  okno.zapisanoPdf = [&](const QString& p) { zapisany = p; };
  QTemporaryDir dir;
  // A path into a folder that does not exist must fail and must leave zapisanoPdf uncalled, so the
  // callback only ever sees the path of a written file.
  EXPECT_FALSE(okno.zapiszPdf(dir.filePath("brak/folderu/x.pdf")));
  EXPECT_TRUE(zapisany.isEmpty());
  ASSERT_TRUE(okno.zapiszPdf(dir.filePath("x.pdf")));
  EXPECT_EQ(zapisany, dir.filePath("x.pdf"));
  QFile f(zapisany);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The current page is 0 here, yet the last band (on page 1) must be in the extracted text, so
  // every page goes into the PDF.
  const auto tekst = simkitchen::tekstPdf(f.readAll());
  ASSERT_TRUE(tekst.has_value());
  EXPECT_TRUE(tekst->contains("pozycja 39"));
}

// The caller sets "Drukuj" after making the window (the settlement's
// preview showed no print button), and the window fits the screen.
TEST(Preview, ShowsThePrintButtonSetAfterItWasMadeAndFitsTheScreen) {
  Raport r;
  Pasmo p(RodzajPasma::Szczegoly, 10);
  p.tekst(QRectF(0, 0, 70, 5), QStringLiteral("pozycja"));
  r.tresc.push_back(p);
  TPodglad okno(r.rozloz("Podgląd"));
  int wydruki = 0;
  // drukuj is assigned after construction, so the button must pick up a callback set later, before
  // show.
  okno.drukuj = [&] { ++wydruki; };
  okno.show();
  auto* drukuj = okno.findChild<QPushButton*>(QStringLiteral("Drukuj"));
  ASSERT_NE(drukuj, nullptr);
  EXPECT_TRUE(drukuj->isVisible());
  drukuj->click();
  EXPECT_EQ(wydruki, 1);
  const QRect ekran = okno.screen()->availableGeometry();
  EXPECT_LE(okno.frameGeometry().height(), ekran.height());
  EXPECT_LE(okno.frameGeometry().width(), ekran.width());

  // Without a way to a printer the button stays in its place, disabled.
  TPodglad bezDrukowania(r.rozloz("Podgląd"));
  // This window never gets a drukuj callback; its button is still found by object name, visible
  // but disabled.
  bezDrukowania.show();
  auto* nieczynny = bezDrukowania.findChild<QPushButton*>(QStringLiteral("Drukuj"));
  EXPECT_TRUE(nieczynny->isVisible());
  EXPECT_FALSE(nieczynny->isEnabled());
}

}  // namespace
}  // namespace vardum::reports
