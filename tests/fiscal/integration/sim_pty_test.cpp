// The virtual printer on a serial line: the station's serial transport opens
// the slave side of a pseudo-terminal pair and prints a receipt.
#include "tools/sim-printer/sim_pty.h"
#include "fiscal/fiscal_printer.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::fiscal {
namespace {

// Each test gets its own temporary directory as VARDUM_CONFIG_DIR and its own list of shown
// messages. GetParam() pairs a simulator protocol name with the station's printer kind number.
struct SimPty : ::testing::TestWithParam<std::pair<const char*, int>> {
  QTemporaryDir dir;
  std::vector<QString> komunikaty;

  void SetUp() override {
    // The overwrite flag 1 replaces any value left in the process before the settings are written
    // in the test body.
    setenv("VARDUM_CONFIG_DIR", dir.path().toUtf8().constData(), 1);
    UstawSrodowisko({[this](const QString& m) { komunikaty.push_back(m); }, nullptr, nullptr, 0});
  }
  // The environment is reset before komunikaty, which the lambda captures through this, is
  // destroyed. The variable is unset so later tests do not point at the deleted directory.
  void TearDown() override {
    UstawSrodowisko({});
    unsetenv("VARDUM_CONFIG_DIR");
  }
};

TEST_P(SimPty, StationPrintsAndOpensTheDrawerOverASerialLine) {
  sim::SimDrukarkaPty drukarka(sim::utworzProtokol(QString::fromLatin1(GetParam().first)));
  ASSERT_TRUE(drukarka.otworz());
  ASSERT_TRUE(drukarka.sciezka().startsWith(QStringLiteral("/dev/")));
  platform::SettingsStore s;
  // Every key ends in _1, the suffix for station 1, the number later passed to UtworzDrukarke.
  s.writeInteger(kSekcjaDrukarki, "RodzajDrukarki_1", GetParam().second);
  s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", drukarka.sciezka().toStdString());
  s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnejSzybkosc_1", "9600");
  s.writeString(kSekcjaDrukarki, "Stawka23_1", "A");

  TPozycjaParagonu p;
  p.nr = 1;
  p.nazwa = QStringLiteral("Herbata z cytryną");
  p.cena = p.wartosc = 700;
  p.ilosc = 1;
  p.Vat = QStringLiteral("A");
  p.VatOpis = QStringLiteral("23");
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-3/PA/05/2026");
  n.gotowka = n.total = 700;

  // Twice: the line keeps working after the station closes its port.
  for (int i = 1; i <= 2; ++i) {
    auto d = UtworzDrukarke(1, QStringLiteral("Jan Nowak"));
    ASSERT_TRUE(d) << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
    EXPECT_TRUE(d->DrukujParagon({p}, n)) << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
    EXPECT_TRUE(d->OtworzKasetke());
    ASSERT_EQ(drukarka.protokol().paragony.size(), static_cast<std::size_t>(i));
    EXPECT_EQ(drukarka.protokol().szuflada, i);
  }
  // 700 grosze is the single tea line, which also equals the header total and the cash.
  EXPECT_EQ(drukarka.protokol().paragony.back().total, 700);
  EXPECT_EQ(drukarka.protokol().bledneSumy, 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, SimPty,
                         ::testing::Values(std::pair{"posnet", 3}, std::pair{"thermal", 0}));

}  // namespace
}  // namespace vardum::fiscal
