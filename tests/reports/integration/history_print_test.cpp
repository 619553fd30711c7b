// The daily report printed from the sales history ("DRUKUJ"): its preview
// prints on the report printer with the copies and the print-history record,
// a refusal reaches the operator, and without a printer the preview says so.
#include "reports/ui/his_lista.h"
#include "reports/ui/podglad.h"
#include "tests/support/fake_printing.h"
#include "tests/support/print_history_count.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

class HistoryPrint : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    exec(
        "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, ID_ZATWIERDZIL, DATA_WPISU, "
        "FISKALIZACJA) values (1, 1, 'PA', 2024, 5, 1, 25, 0, 7, '2024-05-10 10:00', 'T')");
    exec("insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (1, 'G', 25)");
  }
  UstawieniaHistorii ustawienia() {
    UstawieniaHistorii u;
    u.firma = 1;
    u.seria = "PA";
    u.operatorNazwisko = QStringLiteral("Kowalska");
    u.idOperatora = 7;
    u.drukarka = "RAPORTY";
    u.kopie = 2;
    u.podglad = true;
    u.dzien = QDate(2024, 5, 10);
    return u;
  }
  int historia(const char* rodzaj) { return vardum::testing::wpisyHistoriiWydrukow(station(), rodzaj); }
  db::StationContext ctx{1, 1, 7};
};

// What the preview showed and what its "Drukuj" did.
struct Podglad {
  bool otwarty = false, widoczny = false, aktywny = false;
  QString opis;
};

// Presses "Drukuj" (when it can be pressed) in the preview that opens next,
// then closes it.
void drukujWPodgladzie(Podglad& wynik) {
  QTimer::singleShot(0, [&wynik] {
    auto* p = qobject_cast<TPodglad*>(QApplication::activeModalWidget());
    if (p == nullptr) return;
    wynik.otwarty = true;
    auto* b = p->findChild<QPushButton*>(QStringLiteral("Drukuj"));
    wynik.widoczny = b->isVisible();
    wynik.aktywny = b->isEnabled();
    wynik.opis = p->findChild<QLabel*>(QStringLiteral("drukarka"))->text();
    if (b->isEnabled()) b->click();
    p->accept();
  });
}

TEST_F(HistoryPrint, PreviewPrintsOnTheReportPrinterOrSaysWhyItCannot) {
  struct Przypadek {
    const char* opis;
    bool drukarka;          // the history has a way to a printer
    const char* odmowa;     // the printer refuses with this reason
    std::size_t zlecen;     // jobs accepted
    int zapisowW;           // "W" records in the print history
    const char* komunikat;  // told to the operator
    const char* napis;      // beside "Drukuj"
  };
  const Przypadek przypadki[] = {
      {"printed", true, nullptr, 1, 1, nullptr, "Drukarka: RAPORTY"},
      {"refused", true, "Drukarka nie odpowiada", 0, 0, "Drukarka nie odpowiada", "Drukarka: RAPORTY"},
      {"no printer", false, nullptr, 0, 0, nullptr, kBrakDrukarkiPodgladu},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.opis);
    exec("delete from WYD_HIS_DRUKARKA");
    testing::DrukowanieTestowe druk;
    if (c.odmowa != nullptr) druk.odmowy["RAPORTY"] = c.odmowa;
    session::ScriptedDialogs dialogi;
    This_lista okno(station(), ctx, dialogi, c.drukarka ? &druk : nullptr, ustawienia());
    Podglad p;
    drukujWPodgladzie(p);
    okno.drukuj();
    EXPECT_TRUE(p.otwarty);
    EXPECT_TRUE(p.widoczny);
    EXPECT_EQ(p.aktywny, c.drukarka);
    EXPECT_EQ(p.opis, QString::fromUtf8(c.napis));
    ASSERT_EQ(druk.zlecenia.size(), c.zlecen);
    if (c.zlecen > 0) {
      EXPECT_EQ(druk.zlecenia[0].drukarka, "RAPORTY");
      EXPECT_EQ(druk.zlecenia[0].dokumentow, 2u);  // the copies
    }
    EXPECT_EQ(historia("P"), 1);
    EXPECT_EQ(historia("W"), c.zapisowW);
    EXPECT_EQ(dialogi.teksty(), c.komunikat ? QStringList{QString::fromUtf8(c.komunikat)} : QStringList{});
  }
}

// Saving the preview as a PDF file is recorded as the preview's export ("x").
TEST_F(HistoryPrint, SavingThePreviewAsPdfIsRecorded) {
  session::ScriptedDialogs dialogi;
  This_lista okno(station(), ctx, dialogi, nullptr, ustawienia());
  QTemporaryDir dir;
  bool zapisany = false;
  QTimer::singleShot(0, [&] {
    auto* p = qobject_cast<TPodglad*>(QApplication::activeModalWidget());
    if (p == nullptr) return;
    zapisany = p->zapiszPdf(dir.filePath("dzienny.pdf"));
    p->accept();
  });
  okno.drukuj();
  EXPECT_TRUE(zapisany);
  EXPECT_EQ(historia("x"), 1);
}

// An empty report printer is the system's default printer: the preview names
// it so instead of showing an empty name.
TEST_F(HistoryPrint, EmptyPrinterNameIsTheSystemDefault) {
  testing::DrukowanieTestowe druk;
  session::ScriptedDialogs dialogi;
  UstawieniaHistorii u = ustawienia();
  u.drukarka = "";
  This_lista okno(station(), ctx, dialogi, &druk, u);
  Podglad p;
  drukujWPodgladzie(p);
  okno.drukuj();
  EXPECT_EQ(p.opis, QStringLiteral("Drukarka: ") + QString::fromUtf8(kDrukarkaDomyslna));
  ASSERT_EQ(druk.zlecenia.size(), 1u);
  EXPECT_EQ(druk.zlecenia[0].drukarka, "");
}

}  // namespace
}  // namespace vardum::reports
