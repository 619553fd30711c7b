// The Elzab ESC, Elzab STX and Novitus drivers against the virtual printer
// over loopback TCP and over a pseudo-terminal pair, connected the way the
// station connects them (Polacz).
#include "fiscal/elzab_esc_driver.h"
#include "fiscal/elzab_stx_driver.h"
#include "fiscal/novitus_driver.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vardum::fiscal {
namespace {

using sim::Usterka;

// Builds the two receipt lines the driver tests print. The goods line is 2 x 8.50 = 17.00 at rate
// A ("23"); amounts are integer grosze, so cena 850 times ilosc 2 gives wartosc 1700. The second
// line is a deposit collection of 2 x 0.50 = 1.00 in rate P with no rate description.
std::vector<TPozycjaParagonu> pozycje() {
  TPozycjaParagonu a;
  a.nr = 1;
  a.nazwa = QStringLiteral("Kawa");
  a.cena = 850;
  a.ilosc = 2;
  a.wartosc = 1700;
  a.jm = QStringLiteral("szt.");
  a.Vat = QStringLiteral("A");
  a.VatOpis = QStringLiteral("23");
  // k starts as a copy of a, so it keeps nr, ilosc and jm, and only the fields set below differ.
  TPozycjaParagonu k = a;
  k.nazwa = QStringLiteral("3");
  k.cena = 50;
  k.wartosc = 100;
  k.Vat = QStringLiteral("P");
  k.VatOpis.clear();
  k.rodzaj = TPozycjaRodzaj::KaucjaPobranie;
  return {a, k};
}

// total 1700 covers only the goods. The 100 of deposits is passed separately in kaucje_pobranie,
// and the cash of 1800 equals their sum.
TNaglowekParagonu naglowek() {
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-15");
  n.nip = QStringLiteral("PL1234567890");
  n.gotowka = 1800;
  n.total = 1700;
  n.kaucje_pobranie = 100;
  return n;
}

// Both tests dereference the result without a null check, so each kind listed in kRodzaje has to
// yield a driver from UtworzSterownik.
std::unique_ptr<TDrukarkaFiskalna> sterownik(int rodzaj) { return UtworzSterownik(rodzaj); }

struct Rodzaj {
  int rodzaj;
  const char* protokol;
};
// Pairs each driver kind with the simulator protocol passed to sim::utworzProtokol, so every loop
// pass drives one driver against the simulator of its own protocol.
const Rodzaj kRodzaje[] = {{1, "elzab-esc"}, {4, "elzab-stx"}, {6, "novitus"}};

TEST(ElzabNovitusTcp, ReceiptAndFaultsOverLoopback) {
  for (const auto& r : kRodzaje) {
    SCOPED_TRACE(r.protokol);
    std::vector<QString> pokazane;
    // Every message the driver shows is collected into pokazane, and the first one is appended to
    // assertion failures.
    UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
    sim::SimDrukarka drukarka(sim::utworzProtokol(QString::fromLatin1(r.protokol)));
    ASSERT_TRUE(drukarka.nasluchuj());
    {
      auto d = sterownik(r.rodzaj);
      d->op = QStringLiteral("JK");
      d->gdzie = QStringLiteral("ETHERNET");
      d->ethIP = QStringLiteral("127.0.0.1");
      d->ethPort = drukarka.port();
      // The connection goes to the port the simulator picked when it started listening, as set in
      // ethPort above.
      ASSERT_TRUE(d->Polacz()) << (pokazane.empty() ? "" : pokazane[0].toStdString());
      ASSERT_TRUE(d->DrukujParagon(pozycje(), naglowek()))
          << (pokazane.empty() ? "" : pokazane[0].toStdString());
      // paragony counts only the receipts the simulator completed.
      EXPECT_EQ(drukarka.protokol().paragony.size(), 1u);
    }
    {
      // The printer closes the connection in the middle of the receipt: the
      // driver reports it at once instead of waiting out its time limits.
      auto d = sterownik(r.rodzaj);
      d->op = QStringLiteral("JK");
      d->gdzie = QStringLiteral("ETHERNET");
      d->ethIP = QStringLiteral("127.0.0.1");
      d->ethPort = drukarka.port();
      // A fresh driver connects to the same simulator, because the first block's driver was
      // destroyed when that block ended.
      ASSERT_TRUE(d->Polacz());
      // Clearing pokazane here means the ASSERT_FALSE(pokazane.empty()) below can only pass on a
      // message produced by the failing receipt itself.
      pokazane.clear();
      // The command text the disconnect fault is tied to differs per kind: "P" for kind 1, "LIT"
      // for kind 4, "$l" for kind 6.
      const QByteArray rozkaz = r.rodzaj == 1 ? "P" : r.rodzaj == 4 ? "LIT" : "$l";
      drukarka.protokol().ustawUsterke({Usterka::Rodzaj::Rozlaczenie, 0, rozkaz});
      EXPECT_FALSE(d->DrukujParagon(pozycje(), naglowek()));
      ASSERT_FALSE(pokazane.empty());
      // The count stays 1 because the interrupted receipt is not recorded; the one receipt is the
      // first block's.
      EXPECT_EQ(drukarka.protokol().paragony.size(), 1u);
    }
    // The environment is reset before pokazane, which the installed lambda captures by reference,
    // goes out of scope at the end of the pass.
    UstawSrodowisko({});
  }
}

// The master side of a pseudo-terminal feeds the virtual printer.
struct PtyDrukarka {
  // A value of -1 means not opened. The destructor closes only descriptors that are >= 0, so a
  // failed openpty leaves nothing to close.
  int master = -1;
  int slave = -1;
  QString path;
  std::unique_ptr<sim::SimProtokol> sim;
  std::unique_ptr<QSocketNotifier> notifier;

  // If openpty fails, the constructor returns early with an empty path and no notifier, and the
  // test's ASSERT_FALSE(pty.path.isEmpty()) catches that.
  explicit PtyDrukarka(std::unique_ptr<sim::SimProtokol> s) : sim(std::move(s)) {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    // cfmakeraw puts the master side in raw mode, so bytes pass without echo, line editing or
    // character translation that would corrupt frames.
    termios tio{};
    ::tcgetattr(master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
    // path names the slave device, which the driver then opens as its serial port.
    path = QString::fromLocal8Bit(name);
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    // Each time the master is readable, one read of up to 512 bytes goes to sim->przyjmij, which
    // may hold a partial frame until the rest arrives. A nonempty reply is written back to the
    // master, and the driver reads it on the slave.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
      char buf[512];
      const ssize_t n = ::read(master, buf, sizeof buf);
      // A read that returns 0 or an error is ignored and waits for the next activation.
      if (n <= 0) return;
      const QByteArray odp = sim->przyjmij(QByteArray(buf, n));
      if (!odp.isEmpty()) (void)!::write(master, odp.constData(), odp.size());
    });
  }
  ~PtyDrukarka() {
    // The notifier is destroyed first, so its lambda, which reads master and sim, cannot fire
    // after the descriptors are closed.
    notifier.reset();
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
};

TEST(ElzabNovitusPty, ReceiptOverAPseudoTerminalPair) {
  for (const auto& r : kRodzaje) {
    SCOPED_TRACE(r.protokol);
    std::vector<QString> pokazane;
    UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
    PtyDrukarka pty(sim::utworzProtokol(QString::fromLatin1(r.protokol)));
    ASSERT_FALSE(pty.path.isEmpty());
    auto d = sterownik(r.rodzaj);
    d->op = QStringLiteral("JK");
    // Over a pseudo-terminal the device path goes into gdzie itself, where the TCP test puts
    // "ETHERNET".
    d->gdzie = pty.path;
    d->predkosc = 9600;
    ASSERT_TRUE(d->Polacz()) << (pokazane.empty() ? "" : pokazane[0].toStdString());
    ASSERT_TRUE(d->DrukujParagon(pozycje(), naglowek()))
        << (pokazane.empty() ? "" : pokazane[0].toStdString());
    EXPECT_EQ(pty.sim->paragony.size(), 1u);
    // bledneSumy stays 0 only if the simulator accepted the checksum of every frame the driver
    // sent.
    EXPECT_EQ(pty.sim->bledneSumy, 0);

    // A printer that falls silent: the message comes within the time limits.
    pokazane.clear();
    // The 500 ms limit keeps the silent-printer case short, and the message has to arrive within
    // it.
    d->Transmisja()->setTimeOut(500);
    // The command after which the simulator goes silent differs per kind: "!" for kind 1, "LOR"
    // for kind 4, "$h" for kind 6.
    const QByteArray rozkaz = r.rodzaj == 1 ? "!" : r.rodzaj == 4 ? "LOR" : "$h";
    pty.sim->ustawUsterke({Usterka::Rodzaj::Cisza, 0, rozkaz});
    EXPECT_FALSE(d->DrukujParagon(pozycje(), naglowek()));
    ASSERT_FALSE(pokazane.empty());
    UstawSrodowisko({});
  }
}

}  // namespace
}  // namespace vardum::fiscal
