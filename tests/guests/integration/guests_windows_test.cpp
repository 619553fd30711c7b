// The guest choice, the visual identification and the pool choice on the
// screen (offscreen), over the demo resort.

#include "guests/ui/iden_wiz.h"
#include "guests/ui/wybor_basen.h"
#include "guests/ui/wybor_kuracjusza.h"
#include "platform/settings_store.h"
#include "tests/guests/integration/guests_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace vardum::guests {
namespace {

class GuestWindows : public testing::GuestsTest {
 protected:
  void SetUp() override {
    GuestsTest::SetUp();
    platform::SettingsStore s;
    s.writeBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", false);
    s.writeBool("ListaKuracjuszy", "SortowaniePoNazwisku", true);
  }
  session::ScriptedDialogs dialogi;
};

TEST_F(GuestWindows, GuestCardChoosesAtOnceUnknownCardsStay) {
  Twybor_kuracjusza okno(station(), dialogi);
  okno.show();
  ASSERT_EQ(okno.DBAdvGrid1->rowCount(), 5);
  EXPECT_EQ(okno.Label1->text(), "&Szukaj nazwisko:");
  // A blocked guest is not listed, so the card is not recognised; neither
  // is an empty code nor a code with the log-in's "*".
  for (const char* kod : {"04AA000006", "", "*04AA000003", "04AA000099"}) {
    okno.kartaCzytnika(kod);
    EXPECT_TRUE(okno.isVisible()) << kod;
  }
  EXPECT_EQ(dialogi.teksty(), QStringList(4, "Nie rozpoznano karty!"));
  okno.kartaCzytnika("04AA000003");
  EXPECT_EQ(okno.result(), QDialog::Accepted);
  EXPECT_EQ(okno.wybrany(), 3);
}

TEST_F(GuestWindows, SearchTypedUpperCaseFindsMixedCaseNamesAndRooms) {
  Twybor_kuracjusza okno(station(), dialogi);
  okno.show();
  QTest::keyClicks(okno.Edit1, QString::fromUtf8("zie"));
  EXPECT_EQ(okno.Edit1->text(), QString::fromUtf8("ZIE"));
  EXPECT_EQ(okno.wybrany(), 1);
  EXPECT_EQ(okno.DBAdvGrid1->currentRow(), 3);
  QTest::keyClick(okno.Edit1, Qt::Key_Delete);
  EXPECT_TRUE(okno.Edit1->text().isEmpty());

  okno.sortuj(Sortowanie::Pokoj);
  EXPECT_EQ(okno.Label1->text(), QString::fromUtf8("&Szukaj pokój:"));
  QTest::keyClicks(okno.Edit1, "20");
  EXPECT_EQ(okno.wybrany(), 4);
  // Visitors have no rooms: the room buttons go and the search is by name.
  okno.dochodzacy();
  EXPECT_FALSE(okno.pk->isVisible());
  EXPECT_EQ(okno.Label1->text(), "&Szukaj nazwisko:");
  EXPECT_EQ(okno.DBAdvGrid1->rowCount(), 3);
}

TEST_F(GuestWindows, OkNeedsTheCardWhenTheStationSaysSoAndAnEmptyListCancels) {
  platform::SettingsStore().writeBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", true);
  {
    Twybor_kuracjusza okno(station(), dialogi);
    okno.show();
    okno.ok();
    EXPECT_TRUE(okno.isVisible());
    EXPECT_EQ(dialogi.teksty(),
              QStringList{QString::fromUtf8("Musisz potwierdzić właściwą kartę RFID kuracjusza!")});
    okno.kartaCzytnika("04AA000001");
    EXPECT_EQ(okno.result(), QDialog::Accepted);
  }
  platform::SettingsStore().writeBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", false);
  exec("update KURACJUSZE set ARCHIWALNY = 'T'");
  Twybor_kuracjusza okno(station(), dialogi);
  okno.show();
  EXPECT_EQ(okno.DBAdvGrid1->rowCount(), 0);
  okno.ok();
  EXPECT_EQ(okno.result(), QDialog::Rejected);
  EXPECT_FALSE(okno.wybrany());
}

TEST_F(GuestWindows, SortChoiceIsKeptForTheNextList) {
  {
    Twybor_kuracjusza okno(station(), dialogi);
    okno.show();
    okno.sortuj(Sortowanie::Pokoj);
  }
  EXPECT_FALSE(platform::SettingsStore().readBool("ListaKuracjuszy", "SortowaniePoNazwisku", true));
  Twybor_kuracjusza okno(station(), dialogi);
  EXPECT_EQ(okno.sortowanie(), Sortowanie::Pokoj);
}

TEST_F(GuestWindows, IdentificationShowsThePhotographOrKeepsThePlaceholder) {
  zdjecie(1, jpeg());
  zdjecie(2, QByteArray("to nie jest JPEG"));
  Tiden_wiz okno(station());
  okno.ustawKuracjusza(1);
  EXPECT_EQ(okno.nz->text(), QString::fromUtf8("Zielińska Helena"));
  EXPECT_EQ(okno.pok->text(), QString::fromUtf8("101 [JODŁA]"));
  EXPECT_TRUE(okno.maZdjecie());
  okno.ustawKuracjusza(2);
  EXPECT_FALSE(okno.maZdjecie());
  okno.ustawKuracjusza(7);
  EXPECT_FALSE(okno.maZdjecie());
  EXPECT_TRUE(okno.pok->text().isEmpty());
  okno.ustawKuracjusza(999);
  EXPECT_TRUE(okno.nz->text().isEmpty());
}

TEST_F(GuestWindows, PoolTokenPositionsWithoutClosing) {
  Twybor_basen okno(station(), dialogi);
  okno.show();
  ASSERT_EQ(okno.DBAdvGrid1->rowCount(), 2);
  okno.kartaCzytnika("04BB000027");
  EXPECT_TRUE(okno.isVisible());
  EXPECT_EQ(okno.wybrany(), 2);
  okno.kartaCzytnika("04BB000031");  // a token whose key has no open entry
  okno.kartaCzytnika("04BB999999");
  EXPECT_EQ(dialogi.teksty(), (QStringList{"Klucz nieaktywny!", "Nie rozpoznano identyfikatora!"}));
  EXPECT_EQ(okno.wybrany(), 2);
  okno.ok();
  EXPECT_EQ(okno.result(), QDialog::Accepted);
}

TEST_F(GuestWindows, EmptyPoolListCancels) {
  exec("delete from BASEN_MINUTOWY");
  Twybor_basen okno(station(), dialogi);
  okno.show();
  okno.ok();
  EXPECT_EQ(okno.result(), QDialog::Rejected);
}

// Both lists take the screen's work area themselves: on a station without a
// window manager the maximised request alone left them a 100 x 30 strip.
TEST_F(GuestWindows, ListsCoverTheWorkAreaWithoutAWindowManager) {
  const QRect obszar = QGuiApplication::primaryScreen()->availableGeometry();
  Twybor_kuracjusza goscie(station(), dialogi);
  EXPECT_EQ(goscie.geometry(), obszar);
  // Its controls fit: the layout does not widen it past the screen.
  goscie.show();
  EXPECT_LE(goscie.minimumSizeHint().width(), obszar.width());
  EXPECT_EQ(goscie.geometry().size(), obszar.size());
  Twybor_basen basen(station(), dialogi);
  EXPECT_EQ(basen.geometry(), obszar);
}

}  // namespace
}  // namespace vardum::guests
