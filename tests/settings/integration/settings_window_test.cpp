// The settings window and its two editors on the screen (offscreen), with
// the settings store and the layout file in private folders.
#include "fiscal/fiscal_printer.h"
#include "platform/settings_store.h"
#include "session/dialogs.h"
#include "session/station_settings.h"
#include "settings/ui/ust.h"
#include "settings/ui/ust_poz.h"
#include "settings/ui/ust_sto.h"
#include "settings/uklad.h"
#include "tests/settings/integration/fake_baza.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

namespace vardum::settings {
namespace {

// Reads the whole file as bytes so tests can compare files byte for byte. A missing file gives
// "<brak>", which is how a test sees that nothing was created.
std::string bajty(const std::string& plik) {
  std::ifstream f(plik, std::ios::binary);
  if (!f) return "<brak>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Two temporary folders: one for the settings store and one for data holding the layout file. The
// window and its settings object are built in SetUp after the environment variable is set, so they
// use the private store.
struct SettingsWindowTest : ::testing::Test {
  QTemporaryDir konfiguracja, dane;
  platform::SettingsStore store;
  testing::FakeBaza baza;
  session::ScriptedDialogs dialogi;
  std::string plikUstawien, uklad;
  std::unique_ptr<TUstawieniaStacji> ust;
  std::unique_ptr<Tust> okno;

  void SetUp() override {
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    // Taken after setenv, so this is the private store's path.
    plikUstawien = platform::SettingsStore::storeFilePath();
    uklad = plikUkladu(dane.path().toStdString() + "/");
    // odczytajStawkiDrukarki is the reader that odczytajStawki later calls to ask the printer for
    // its rate letters.
    ust = std::make_unique<TUstawieniaStacji>(store, baza, dialogi, "", odczytajStawkiDrukarki);
    // The two lambdas fix the serial port list to COM1 and COM2 and the printer list to "Biuro".
    // The window offers these lists instead of the machine's own, so tests can rely on COM7 being
    // absent.
    okno = std::make_unique<Tust>(
        *ust, baza, dialogi, uklad,
        [] {
          return std::vector<std::string>{"COM1", "COM2"};
        },
        [] { return std::vector<std::string>{"Biuro"}; });
  }
  void TearDown() override {
    // Resets the fiscal environment, which the rate test fills with a callback capturing a local
    // vector, so that callback does not outlive the test.
    fiscal::UstawSrodowisko({});
    unsetenv("VARDUM_CONFIG_DIR");
  }

  // The settings of a demo station: what scripts/run-station.sh sets, and
  // the station's own place; the shipped layout file.
  void demo() {
    // Company 1's printer on ETHERNET, with the network address, fiscalisation, the drawer and
    // four rate letters.
    const std::pair<const char*, const char*> drukarka[] = {{"RodzajDrukarki_1", "3"},
                                                            {"PortDrukarkiFiskalnej_1", "ETHERNET"},
                                                            {"PortDrukarkiFiskalnejEthIP_1", "127.0.0.1"},
                                                            {"PortDrukarkiFiskalnejEthPort_1", "9100"},
                                                            {"FiskalizujParagonyNaTymKomputerze_1", "1"},
                                                            {"OtwierajKasetkeNaTymKomputerze_1", "1"},
                                                            {"Stawka23_1", "A"},
                                                            {"Stawka8_1", "B"},
                                                            {"Stawka5_1", "C"},
                                                            {"StawkaZwolniona_1", "E"}};
    for (const auto& [k, v] : drukarka) store.writeString("DrukarkaFiskalna", k, v);
    store.writeString("Program", "TerminalKartPlatniczychProtokol", "POLCARD");
    store.writeString("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
    store.writeString("Program", "TerminalKartPlatniczychPORT", "8282");
    store.writeString("Program", "TerminalKartPlatniczychDane", "TERM0001");
    store.writeString("vardum.jxt", "Bar", "BAR1");
    store.writeString("vardum.jxt", "MagazynTowarow", "1");
    store.writeString("vardum.jxt", "MagazynUslug", "2");
    // QFile::copy does not overwrite, and the layout path is new in each test's data folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARDUM_SOURCE_DIR "/data/shipped/vardum.jxtSK.ini"),
                            QString::fromStdString(uklad)));
    // Gives the owner write permission, so the editors can replace the copy even if the shipped
    // file is read-only.
    QFile(QString::fromStdString(uklad)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  // Index of the item whose data equals wartosc, or -1 when none has it.
  int indeks(QComboBox* c, const char* wartosc) { return c->findData(QString::fromUtf8(wartosc)); }
};

// A fresh store has no Bar, so OK is refused with a message and page 0 is shown. The store file is
// never created, and no description goes to the database.
TEST_F(SettingsWindowTest, UntouchedOkOnAFreshStoreIsRefusedAndWritesNothing) {
  okno->wczytaj();
  EXPECT_FALSE(okno->zatwierdz());
  EXPECT_EQ(dialogi.teksty().last(), QString::fromUtf8("Podaj nazwę Baru !"));
  EXPECT_EQ(okno->strony->currentIndex(), 0);
  EXPECT_EQ(bajty(plikUstawien), "<brak>");
  EXPECT_TRUE(baza.nadane.empty());
  // The fresh station's defaults on screen are the readers' defaults.
  EXPECT_TRUE(okno->fpnk->isChecked());
  EXPECT_EQ(okno->margines->currentText(), "0");
  EXPECT_EQ(okno->tp_IP->text(), "0.0.0.0");
}

// OK on unchanged demo settings must rewrite nothing: the settings file stays byte-identical, and
// since "KASA 1" is unchanged nothing is sent. The table and category editors are held to the same
// rule for the layout file.
TEST_F(SettingsWindowTest, UntouchedOkOnTheDemoStoreLeavesBothFilesByteIdentical) {
  demo();
  const std::string ustawienia = bajty(plikUstawien), kategorie = bajty(uklad);
  okno->wczytaj();
  // Values the lists do not offer stay selected as extra entries.
  EXPECT_EQ(okno->margines->currentData().toString(), "0");
  EXPECT_EQ(okno->dfInterfejs->currentData().toString(), "ETHERNET");
  ASSERT_TRUE(okno->zatwierdz()) << dialogi.teksty().join('|').toStdString();
  EXPECT_EQ(bajty(plikUstawien), ustawienia);
  EXPECT_TRUE(baza.nadane.empty());

  Tust_sto stoliki(uklad, baza, dialogi);
  EXPECT_TRUE(stoliki.zatwierdz());
  Tust_poz kat(uklad, dialogi);
  // Category 10 has letter "I", which the editor's list lacks. It is kept as an extra item shown
  // in red, so OK writes it back unchanged.
  EXPECT_EQ(kat.litera(9)->currentData().toString(), "I");  // not in the editor's list
  EXPECT_EQ(kat.litera(9)->itemData(kat.litera(9)->currentIndex(), Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::red));
  EXPECT_TRUE(kat.zatwierdz());
  EXPECT_EQ(bajty(uklad), kategorie);
}

// A station number below 0 or a terminal port of 70000 is refused before anything is written; the
// port error switches to page 1. A directory at store path plus ".tmp" makes the save fail, and
// the file, the database description and later the layout file are all left as they were.
TEST_F(SettingsWindowTest, RefusedNumbersAndAnUnwritableStoreLeaveTheSettingsWhole) {
  demo();
  const std::string ustawienia = bajty(plikUstawien);
  okno->wczytaj();
  okno->bar->setText("NOWY");
  okno->nkwb->setText("-1");
  EXPECT_FALSE(okno->zatwierdz());
  EXPECT_EQ(dialogi.teksty().last(),
            QString::fromUtf8("Numer komputera w barze musi być liczbą nie mniejszą niż 0 !"));
  EXPECT_EQ(bajty(plikUstawien), ustawienia);

  okno->nkwb->setText("4");
  okno->tp_port->setText("70000");
  EXPECT_FALSE(okno->zatwierdz());
  EXPECT_EQ(okno->strony->currentIndex(), 1);
  EXPECT_EQ(bajty(plikUstawien), ustawienia);

  // The store cannot be replaced: nothing of the OK is written.
  okno->tp_port->setText("8282");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(plikUstawien + ".tmp")));
  EXPECT_FALSE(okno->zatwierdz());
  EXPECT_TRUE(dialogi.teksty().last().startsWith(QString::fromUtf8("Nie można zapisać ustawień")));
  EXPECT_EQ(bajty(plikUstawien), ustawienia);
  EXPECT_TRUE(baza.nadane.empty());
  QDir(QString::fromStdString(plikUstawien + ".tmp")).removeRecursively();
  // With the obstacle gone, the same screen values save, including the new Bar and number 4.
  EXPECT_TRUE(okno->zatwierdz());
  EXPECT_EQ(store.readString("vardum.jxt", "Bar", ""), "NOWY");
  EXPECT_EQ(store.readInteger("vardum.jxt", "NumerStanowiska", 0), 4);

  // The layout file likewise.
  const std::string kategorie = bajty(uklad);
  Tust_poz kat(uklad, dialogi);
  kat.nazwa(1)->setText("Kawy");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(uklad + ".tmp")));
  EXPECT_FALSE(kat.zatwierdz());
  EXPECT_EQ(dialogi.teksty().last().toStdString(), bladZapisuUkladu(uklad));
  EXPECT_EQ(bajty(uklad), kategorie);
}

// Switching company writes the old company's on-screen values to the store at once, so Stawka23_1
// is "G" before any OK. The screen then loads the new company's values, which are empty for
// company 2. Switching back shows "G" again.
TEST_F(SettingsWindowTest, CompanySwitchKeepsEachCompanysValuesAsTheyWereOnScreen) {
  demo();
  okno->wczytaj();
  ASSERT_EQ(okno->firmadf, 1);
  okno->sv[8]->setText("G");  // 23% of company 1, not saved yet
  okno->zmienFirme(indeks(okno->dffirmy, "2"));
  EXPECT_EQ(okno->firmadf, 2);
  EXPECT_EQ(store.readString("DrukarkaFiskalna", "Stawka23_1", ""), "G");
  EXPECT_EQ(okno->sv[8]->text(), "");
  okno->sv[8]->setText("F");
  okno->zmienFirme(indeks(okno->dffirmy, "1"));
  EXPECT_EQ(okno->sv[8]->text(), "G");
  // Cancel keeps what the switches wrote, and nothing else.
  okno->bar->setText("INNY");
  // Cancel keeps what the switches already wrote, "F" for company 2, but drops the Bar change.
  okno->reject();
  EXPECT_EQ(store.readString("DrukarkaFiskalna", "Stawka23_2", ""), "F");
  EXPECT_EQ(store.readString("vardum.jxt", "Bar", ""), "BAR1");
  // OK registers the printer to the company on screen.
  okno->wczytaj();
  okno->zmienFirme(indeks(okno->dffirmy, "2"));
  // OK records the company shown on screen as the printer's registered company.
  ASSERT_TRUE(okno->zatwierdz());
  EXPECT_EQ(store.readInteger("vardum.jxt", "DrukarkaZarejestrowanaDoFirmy", 1), 2);
}

TEST_F(SettingsWindowTest, TerminalProtocolSetsPortsAndShowsTheIdentifierForPeP) {
  okno->wczytaj();
  okno->zmienProtokol(indeks(okno->tp_protokol, "PeP"));
  EXPECT_EQ(okno->tp_port->text(), "5010");
  EXPECT_EQ(okno->tp_IP->text(), "255.255.255.255");
  EXPECT_FALSE(okno->tp_dane->isHidden());
  okno->zmienProtokol(indeks(okno->tp_protokol, "POLCARD"));
  EXPECT_EQ(okno->tp_port->text(), "8282");
  EXPECT_EQ(okno->tp_IP->text(), "255.255.255.255");
  EXPECT_TRUE(okno->tp_dane->isHidden());
}

TEST_F(SettingsWindowTest, StoredPortTheMachineLacksStaysSelectedInRed) {
  demo();
  // COM7 is not in the fixed COM1/COM2 list.
  store.writeString("DrukarkaFiskalna", "PortDrukarkiFiskalnej_1", "COM7");
  okno->wczytaj();
  // The stored port stays selected as an extra red item, and ETHERNET remains the last entry. A
  // serial selection hides the network IP and shows the speed. OK then leaves the file unchanged.
  const int i = okno->dfInterfejs->currentIndex();
  EXPECT_EQ(okno->dfInterfejs->itemData(i).toString(), "COM7");
  EXPECT_EQ(okno->dfInterfejs->itemData(i, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(okno->dfInterfejs->itemData(okno->dfInterfejs->count() - 1).toString(), "ETHERNET");
  EXPECT_TRUE(okno->dfEthIP->isHidden());
  EXPECT_FALSE(okno->dfSzybkosc->isHidden());
  const std::string ustawienia = bajty(plikUstawien);
  ASSERT_TRUE(okno->zatwierdz());
  EXPECT_EQ(bajty(plikUstawien), ustawienia);
}

TEST_F(SettingsWindowTest, VatLettersComeFromTheVirtualPrinterUnderTheWaitWindow) {
  demo();
  std::vector<QString> komunikaty;
  // The first callback collects the fiscal layer's messages; the other callbacks are not set.
  fiscal::UstawSrodowisko({[&](const QString& m) { komunikaty.push_back(m); }, nullptr, nullptr, 0});
  // A simulated printer with the "posnet" protocol. Port 0 lets the system choose a free port,
  // which goes into both the store and the screen.
  fiscal::sim::SimDrukarka drukarka(fiscal::sim::utworzProtokol("posnet"));
  ASSERT_TRUE(drukarka.nasluchuj(0));
  store.writeInteger("DrukarkaFiskalna", "PortDrukarkiFiskalnejEthPort_1", drukarka.port());
  okno->wczytaj();
  // Preset so the test can see that a rate the printer does not report is emptied.
  okno->sv[9]->setText("A");
  okno->dfEthPort->setText(QString::number(drukarka.port()));
  okno->odczytajStawki();
  // odczytajStawki opens exactly one wait window, recorded as 9, and has closed it when it
  // returns.
  EXPECT_EQ(dialogi.czekania(), QList<int>{9});
  EXPECT_FALSE(dialogi.czekajOtwarte());
  EXPECT_EQ(okno->sv[8]->text(), "A");  // 23%
  EXPECT_EQ(okno->sv[9]->text(), "");   // unknown rate emptied
  EXPECT_TRUE(komunikaty.empty()) << komunikaty.front().toStdString();

  // A printer that does not answer: its message, the letters stay.
  okno->sv[8]->setText("X");
  // Nothing listens on port 1, so the connection fails and its message arrives through the
  // callback.
  okno->dfEthPort->setText("1");
  okno->odczytajStawki();
  EXPECT_FALSE(dialogi.czekajOtwarte());
  ASSERT_FALSE(komunikaty.empty());
  EXPECT_EQ(komunikaty.back(), QString::fromUtf8("Błąd połączenia TCP z drukarką!"));
  EXPECT_EQ(okno->sv[8]->text(), "X");
  // The values on screen were saved before the printer was asked.
  EXPECT_EQ(store.readString("DrukarkaFiskalna", "Stawka23_1", ""), "X");
}

// Table fields are numbered from 1, and field n is stored at stoliki[n-1]. baza.otwarte makes
// stolikOtwarty report open items for the tables listed.
TEST_F(SettingsWindowTest, TableNamesWithOpenItemsCannotBeCleared) {
  demo();
  Tust_sto st(uklad, baza, dialogi);
  st.pole(5)->setText("Taras");
  st.pole(6)->setText("Okno");
  ASSERT_TRUE(st.zatwierdz());
  baza.otwarte = {5};
  Tust_sto okno2(uklad, baza, dialogi);
  QFocusEvent wejscie(QEvent::FocusIn);
  // The focus-in comes first: opuscPole restores "Taras", the text the field held when it was
  // entered.
  QCoreApplication::sendEvent(okno2.pole(5), &wejscie);
  okno2.pole(5)->clear();
  EXPECT_FALSE(okno2.opuscPole(5));
  EXPECT_EQ(dialogi.teksty().last(), QString::fromUtf8(kStolikOtwarty));
  EXPECT_EQ(okno2.pole(5)->text(), "Taras");

  // Table 6 gets open items after its field was left: OK refuses again.
  QCoreApplication::sendEvent(okno2.pole(6), &wejscie);
  okno2.pole(6)->clear();
  // Leaving field 6 succeeds while table 6 has no open items, but zatwierdz checks again. It then
  // restores "Okno" and leaves the layout file unchanged.
  EXPECT_TRUE(okno2.opuscPole(6));
  baza.otwarte.insert(6);
  const std::string przed = bajty(uklad);
  EXPECT_FALSE(okno2.zatwierdz());
  EXPECT_EQ(okno2.pole(6)->text(), "Okno");
  EXPECT_EQ(bajty(uklad), przed);
  baza.otwarte.clear();
  okno2.pole(6)->clear();
  // With no open items, the cleared name is saved as empty, and table 5 keeps "Taras".
  EXPECT_TRUE(okno2.zatwierdz());
  EXPECT_EQ(wczytajUklad(uklad).stoliki[5], "");
  EXPECT_EQ(wczytajUklad(uklad).stoliki[4], "Taras");
}

TEST_F(SettingsWindowTest, CategoryCaptionAndLetterReachTheStationsReader) {
  demo();
  Tust_poz kat(uklad, dialogi);
  kat.nazwa(1)->setText("Kawy");
  kat.litera(1)->setCurrentIndex(kat.litera(1)->findData("q"));
  kat.nazwa(2)->setText("Zmiana bez OK");
  // reject discards both changes, so only kat2's edits reach the file. Category 2 keeps the
  // shipped "Herbata", and category 9 keeps "I".
  kat.reject();
  Tust_poz kat2(uklad, dialogi);
  kat2.nazwa(1)->setText("Kawy");
  kat2.litera(1)->setCurrentIndex(kat2.litera(1)->findData("q"));
  ASSERT_TRUE(kat2.zatwierdz());
  const session::Categories c = session::readCategories(uklad);
  EXPECT_EQ(c[0].nazwa, "Kawy");
  EXPECT_EQ(c[0].litera, "q");
  EXPECT_EQ(c[1].nazwa, "Herbata");
  EXPECT_EQ(c[8].litera, "I");
}

TEST_F(SettingsWindowTest, LetterListOpensByTouchAndTheChosenLetterIsSaved) {
  // The focused field turns yellow; the list's pop-up opening takes the focus
  // away from it, which must not restyle the list under the opening pop-up.
  demo();
  Tust_poz kat(uklad, dialogi);
  kat.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&kat));
  // litera(43) is category 43, stored at index 42. The name field is focused first so the click
  // moves the focus away from it, as the comment above describes.
  QComboBox* s = kat.litera(43);
  kat.nazwa(43)->setFocus();
  QTest::mouseClick(s, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([s] { return s->view()->isVisible(); }));
  // Chooses B in the open pop-up and confirms with Return, then waits for the pop-up to close
  // before saving.
  s->view()->setCurrentIndex(s->model()->index(s->findData("B"), 0));
  QTest::keyClick(s->view(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([s] { return !s->view()->isVisible(); }));
  kat.nazwa(43)->setText("Test43");
  ASSERT_TRUE(kat.zatwierdz());
  const session::Categories c = session::readCategories(uklad);
  EXPECT_EQ(c[42].nazwa, "Test43");
  EXPECT_EQ(c[42].litera, "B");
}

}  // namespace
}  // namespace vardum::settings
