// The station's printer from its settings, over TCP to the virtual printer.
#include "fiscal/fiscal_printer.h"
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::fiscal {
namespace {

// Before each test a TCP simulator of the chosen protocol listens on loopback, and station 1's
// settings point at its port. The printer kind comes from GetParam().second.
struct StationTest : ::testing::TestWithParam<std::pair<const char*, int>> {
  QTemporaryDir dir;
  std::unique_ptr<sim::SimDrukarka> drukarka;
  std::vector<QString> komunikaty;

  void SetUp() override {
    setenv("VARDUM_CONFIG_DIR", dir.path().toUtf8().constData(), 1);
    drukarka = std::make_unique<sim::SimDrukarka>(sim::utworzProtokol(GetParam().first));
    // Port 0 lets the system choose a free port, which is read back with port() for the settings.
    ASSERT_TRUE(drukarka->nasluchuj(0));
    platform::SettingsStore s;
    s.writeInteger(kSekcjaDrukarki, "RodzajDrukarki_1", GetParam().second);
    s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "ETHERNET");
    s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthIP_1", "127.0.0.1");
    s.writeInteger(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", drukarka->port());
    UstawSrodowisko({[this](const QString& m) { komunikaty.push_back(m); }, nullptr, nullptr, 0});
  }
  void TearDown() override {
    UstawSrodowisko({});
    unsetenv("VARDUM_CONFIG_DIR");
  }
};

TEST_P(StationTest, ReceiptDrawerAndVatRates) {
  // The operator comes from the name passed in: "Jan Nowak" is expected to give op "JN".
  auto d = UtworzDrukarke(1, QStringLiteral("Jan Nowak"));
  ASSERT_TRUE(d) << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
  EXPECT_EQ(d->op, "JN");
  TPozycjaParagonu p;
  p.nr = 1;
  p.nazwa = QStringLiteral("Herbata");
  p.cena = p.wartosc = 600;
  p.ilosc = 1;
  p.Vat = QStringLiteral("A");
  p.VatOpis = QStringLiteral("23");
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-9");
  n.gotowka = n.total = 600;
  EXPECT_TRUE(d->DrukujParagon({p}, n));
  // The printer is destroyed before the station-level calls below, which are given only station
  // numbers.
  d.reset();
  ASSERT_EQ(drukarka->protokol().paragony.size(), 1u);

  // The drawer opens only when both station flags are on.
  OtworzKasetkeStanowiska(1, 1);
  EXPECT_EQ(drukarka->protokol().szuflada, 0);
  platform::SettingsStore s;
  s.writeBool(kSekcjaDrukarki, "FiskalizujParagonyNaTymKomputerze_1", true);
  s.writeBool(kSekcjaDrukarki, "OtwierajKasetkeNaTymKomputerze_1", true);
  OtworzKasetkeStanowiska(1, 1);
  // Once both flags are true, the same call opens the drawer once.
  EXPECT_EQ(drukarka->protokol().szuflada, 1);

  TdrukarkaStawkiVAT st;
  // After reading the rate table, the test expects slot 9 to hold the letter "A".
  EXPECT_TRUE(OdczytajStawkiVat(1, st));
  EXPECT_EQ(st[9], "A");
}

// Three setup failures are checked one after another, each by the last message shown. Every step
// changes one setting and leaves the earlier change repaired, so each failure has a single cause.
TEST_P(StationTest, SettingsMessagesAndPrinterStatus) {
  platform::SettingsStore s;
  s.writeInteger(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", -1);
  EXPECT_FALSE(UtworzDrukarke(1, QString()));
  EXPECT_EQ(komunikaty.back(), QStringLiteral("Brak ustawień portu TCP drukarki fiskalnej!"));
  // Restoring the real port means the next failure can only come from the printer's paper-out
  // status.
  s.writeInteger(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", drukarka->port());
  drukarka->protokol().ustawUsterke({sim::Usterka::Rodzaj::BrakPapieru, 0, {}});
  EXPECT_FALSE(UtworzDrukarke(1, QString()));
  EXPECT_TRUE(komunikaty.back().startsWith(QStringLiteral("Brak papieru")));
  // An empty port name fails before any connection is attempted, with its own message.
  s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "");
  EXPECT_FALSE(UtworzDrukarke(1, QString()));
  EXPECT_EQ(komunikaty.back(), QStringLiteral("Brak ustawień portu drukarki fiskalnej!"));
}

// Kind 99 runs against the thermal simulator as well, so the test expects it to speak the same
// protocol as kind 0.
INSTANTIATE_TEST_SUITE_P(Protocols, StationTest,
                         ::testing::Values(std::pair{"thermal", 0}, std::pair{"posnet", 3},
                                           std::pair{"thermal", 99}));

}  // namespace
}  // namespace vardum::fiscal
