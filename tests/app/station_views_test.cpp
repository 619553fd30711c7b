// The views of the station object other parts of the program take, and the
// F1 help keyword.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/station_views.h"
#include "app/ui/help_key.h"
#include "util/documentation.h"

namespace vardum::app {
namespace {

// Sample station whose bar "BAR1 restauracja" and station number 3 are expected to come out as
// sales id "BAR1" and receipt table -3; the prefix keeps a leading space so the tests can see
// which view trims it.
StationSettings przyklad() {
  StationSettings c;
  c.firma = 2;
  c.magazynTowarow = 11;
  c.magazynUslug = 12;
  c.numerStanowiska = 3;
  c.bar = "BAR1 restauracja";
  c.idStacji = "00-11-22-33-44-55";
  c.wymusPrefix = " PA";
  c.roomsService = 10;
  c.pokazujKelnerowPrzyStolikach = true;
  c.przenoszenieNaBasen = true;
  c.blokowanieStacjiKlienckiej = true;
  c.drukarkaRozliczenie = "Biuro";
  return c;
}

// Sparse category keys; index 1 has an empty letter, expected as 0 in the sales view and a null
// QChar in the window state.
Categories kategorie() {
  Categories k;
  k[0] = {"Kawa", "A"};
  k[1] = {"Herbata", ""};
  k[48] = {"Zupy", "w"};
  return k;
}

TEST(WidokiStacji, SalesAndDatabaseViewsCarryTheStationsValues) {
  const StationSettings c = przyklad();
  const sales::SalesView s = konfiguracjaSprzedazy(c, kategorie());
  EXPECT_EQ(s.firma, 2);
  EXPECT_EQ(s.magazynTowarow, 11);
  EXPECT_EQ(s.magazynUslug, 12);
  EXPECT_EQ(s.stolikParagonu(), -3);
  // Only the first word of the bar text is expected as the sales id.
  EXPECT_EQ(s.idSprzedazy(), "BAR1");
  EXPECT_EQ(s.idStacji, "00-11-22-33-44-55");
  EXPECT_EQ(s.wymusPrefix, " PA");
  EXPECT_EQ(s.litery[0], 'A');
  EXPECT_EQ(s.litery[1], 0);
  EXPECT_EQ(s.litery[48], 'w');
  EXPECT_EQ(s.roomsService, 10.0L);
  EXPECT_TRUE(s.pokazujKelnerow);
  EXPECT_TRUE(s.przenoszenieNaBasen);

  R_oper op;
  op.id = 7;
  op.nazwisko = QStringLiteral("Anna Kowalska");
  const db::StationContext k = kontekstStacji(c, op);
  EXPECT_EQ(k.firma, 2);
  EXPECT_EQ(k.magazynTowarow, 11);
  EXPECT_EQ(k.idOperatora, 7);
  EXPECT_EQ(k.wymusPrefix, " PA");
  // A default-constructed operator is expected to give operator id -1.
  EXPECT_EQ(kontekstStacji(c, R_oper{}).idOperatora, -1);
}

TEST(WidokiStacji, MainWindowValues) {
  const StanStacji s = stanStacji(przyklad(), kategorie(), "SERWER");
  EXPECT_EQ(s.idSprzedazy(), QStringLiteral("BAR1"));
  EXPECT_EQ(s.stolikParagonu(), -3);
  // Unlike the sales view, which keeps " PA", the window state holds the prefix trimmed.
  EXPECT_EQ(s.wymusPrefix, QStringLiteral("PA"));
  EXPECT_EQ(s.serwerSkrot, QStringLiteral("SERWER"));
  EXPECT_TRUE(s.blokowanieStacjiKlienckiej);
  EXPECT_EQ(s.drukarkaRozliczenie, QStringLiteral("Biuro"));
  EXPECT_EQ(s.nazwy[0], QStringLiteral("Kawa"));
  EXPECT_EQ(s.litery[0], QChar('A'));
  EXPECT_TRUE(s.litery[1].isNull());
  EXPECT_EQ(s.nazwy[48], QStringLiteral("Zupy"));
}

TEST(PomocF1, KeywordOfTheFocusedControlOrItsNearestParent) {
  QWidget okno;
  // The field itself has no keyword, so the nearest ancestor that has one is used: first the
  // window, then the panel once it gets its own.
  okno.setProperty(kWlasnoscPomocy, QStringLiteral("/jxt/okno"));
  QWidget panel(&okno);
  QLineEdit pole(&panel);
  EXPECT_EQ(slowoPomocy(&pole), QStringLiteral("/jxt/okno"));
  panel.setProperty(kWlasnoscPomocy, QStringLiteral("panel"));
  EXPECT_EQ(slowoPomocy(&pole), QStringLiteral("panel"));
  EXPECT_EQ(slowoPomocy(nullptr), QString());
}

TEST(PomocF1, F1OpensThePageOfTheFocusedControl) {
  QList<QUrl> otwarte;
  // F1 then records the URL instead of opening it; the opener is reset before the ASSERT below,
  // which would otherwise return early and leave it in place.
  util::SetUrlOpenerForTesting([&](const QUrl& u) { otwarte << u; });
  PomocF1 pomoc;
  qApp->installEventFilter(&pomoc);
  QWidget okno;
  QLineEdit pole(&okno);
  pole.setProperty(kWlasnoscPomocy, QStringLiteral("haslo"));
  // The window must be shown and active for the field to take focus and receive the key.
  okno.show();
  QApplication::setActiveWindow(&okno);
  pole.setFocus();
  QTest::keyClick(&pole, Qt::Key_F1);
  // qWaitFor keeps the event loop running until a URL is recorded or 5000 ms pass.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !otwarte.isEmpty(); }, 5000));
  qApp->removeEventFilter(&pomoc);
  util::SetUrlOpenerForTesting({});
  ASSERT_EQ(otwarte.size(), 1);
  EXPECT_EQ(otwarte[0], util::DocumentationUrl("haslo"));
}

}  // namespace
}  // namespace vardum::app
