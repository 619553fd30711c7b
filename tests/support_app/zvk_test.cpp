/*
 * Tests KlientZVK against test::FakeZvk, which stands in for the update service inside a temporary
 * program folder. Holding a mark with trzymaj (and releasing it with pusc) sets what the client
 * sees: "ZVKsrv" makes the service count as up, and "vardum_svc UpdateUpdate" means an update is
 * under way. plikWersji sets the offered version, wiadomosci collects the messages the client
 * delivered, and zajety reports whether the client holds a mark. The fixture's client delivers
 * each message before the call returns, so assertions made right after a call already see it. The
 * tests cover registration, reporting, version comparison, starting the updater, folder
 * permissions, the order in which the run mark is taken, and bezpiecznyHost.
 */
#include "app/support/zvk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "fake_zvk.h"
#include "platform/unix_message.h"

namespace vardum::support {
namespace {

// Every test gets a fresh fake service, and a client is built on demand so a test can set up the
// service first.
class ZvkTest : public ::testing::Test {
 protected:
  // A client that waits for each message to be delivered, so the fake has it
  // when the call returns.
  std::unique_ptr<KlientZVK> klient() {
    // The client is pointed at the fake's program folder, so it counts as the registered program
    // unless the settings name another folder.
    auto k = std::make_unique<KlientZVK>(zvk.folderProgramu().toStdString());
    // The send hook is replaced so the test does not depend on the client's own delivery path.
    k->FWyslij = [](const std::string& gniazdo, const std::string& bajty) {
      platform::sendUnixMessage(gniazdo, bajty, 2000);
    };
    return k;
  }
  test::FakeZvk zvk;
};

// The settings name another install folder, so every call refuses even though the service is up,
// an update is running and a newer version is offered; nothing is sent and no run mark is taken.
TEST_F(ZvkTest, OtherFolderNeverTalksToTheService) {
  zvk.ustawUstawienia("/opt/inny/");
  zvk.trzymaj("ZVKsrv");
  zvk.trzymaj("vardum_svc UpdateUpdate");
  zvk.plikWersji("3.0.141\n");
  auto k = klient();
  EXPECT_FALSE(k->zarejestruj("vardum.jxt", true));
  EXPECT_FALSE(k->zarejestrowany());
  EXPECT_FALSE(k->sprawdz("3.0.140"));
  k->serwer("ftp://host/x");
  EXPECT_FALSE(k->uruchom());
  EXPECT_TRUE(zvk.wiadomosci().isEmpty());
  EXPECT_FALSE(zvk.zajety("vardum_svc Run"));
}

// zarejestruj returns false when no update is in progress; the run mark stays held while the
// client exists and is dropped when it is destroyed at the end of the scope.
TEST_F(ZvkTest, RegisteredStationHoldsItsRunMarkForItsLife) {
  {
    auto k = klient();
    EXPECT_FALSE(k->zarejestruj("vardum.jxt", true));
    EXPECT_TRUE(k->zarejestrowany());
    EXPECT_TRUE(zvk.zajety("vardum_svc Run"));
  }
  EXPECT_FALSE(zvk.zajety("vardum_svc Run"));
}

// The first report made while the service is down is not marked as done, so the next one goes out;
// the third call sends nothing new, giving one WERSJA message per run.
TEST_F(ZvkTest, VersionReportedOncePerRunAndLaterWhenTheServiceWasDown) {
  auto k = klient();
  ASSERT_FALSE(k->zarejestruj("vardum.jxt", true));
  k->sprawdz("3.0.140");  // service down: nothing sent, nothing remembered
  EXPECT_TRUE(zvk.wiadomosci().isEmpty());
  zvk.trzymaj("ZVKsrv");
  k->sprawdz("3.0.140");
  k->sprawdz("3.0.140");
  EXPECT_EQ(zvk.wiadomosci(), QStringList{"WERSJA vardum.jxt 3.0.140"});
}

// The address given while the service is down is kept and sent by the next sprawdz once the
// service is up; the same address given again is not sent a second time.
TEST_F(ZvkTest, ServerAddressWaitsForTheServiceAndIsNotRepeated) {
  auto k = klient();
  ASSERT_FALSE(k->zarejestruj("vardum.jxt", true));
  k->serwer("ftp://a.pl/programy/vardum.jxt/aktualizacje");
  EXPECT_TRUE(zvk.wiadomosci().isEmpty());
  zvk.trzymaj("ZVKsrv");
  k->sprawdz("");  // no version to report; the pending address goes now
  k->serwer("ftp://a.pl/programy/vardum.jxt/aktualizacje");
  EXPECT_EQ(zvk.wiadomosci(), QStringList{"SERWER vardum.jxt ftp://a.pl/programy/vardum.jxt/aktualizacje"});
}

// Each row gives the version file contents, whether the update lock is held, and the expected
// Nowsza and Update flags. For example, "3.0.141\nx\n" is newer but is no update because of the
// extra line, and a held lock turns a newer version into no update.
TEST_F(ZvkTest, OfferedVersionAgainstTheRunningOne) {
  struct Przypadek {
    QByteArray plik;
    bool blokada;
    bool nowsza;
    bool update;
  };
  const Przypadek przypadki[] = {
      {"3.0.141\n", false, true, true},   {"3.1\r\n", false, true, true},
      {"3.0.140\n", false, false, false},  // the running version is no update
      {"3.0.139\n", false, false, false}, {"3.0.141\nx\n", false, true, false},
      {"3.0.141\n", true, true, false},   {"", false, false, false},
  };
  zvk.trzymaj("ZVKsrv");
  auto k = klient();
  ASSERT_FALSE(k->zarejestruj("vardum.jxt", true));
  for (const Przypadek& p : przypadki) {
    zvk.plikWersji(p.plik);
    // The lock is taken only for its row and released after the checks, so later rows see it free.
    if (p.blokada) zvk.trzymaj("vardum_svc UpdateUpdateLock");
    EXPECT_EQ(k->sprawdz("3.0.140"), p.update) << p.plik.constData();
    EXPECT_EQ(k->status().Nowsza, p.nowsza) << p.plik.constData();
    EXPECT_EQ(k->status().Update, p.update) << p.plik.constData();
    if (p.blokada) zvk.pusc("vardum_svc UpdateUpdateLock");
  }
  // The last row's empty version file leaves no offered version in the status.
  EXPECT_EQ(k->status().Wersja, QString());
}

// uruchom refuses while the service is down; once it is up, the updater is launched with "UPDATE
// vardum.jxt".
TEST_F(ZvkTest, UpdaterStartsWithArgumentsOnlyWhenTheServiceRuns) {
  auto k = klient();
  ASSERT_FALSE(k->zarejestruj("vardum.jxt", true));
  EXPECT_FALSE(k->uruchom());
  zvk.trzymaj("ZVKsrv");
  ASSERT_TRUE(k->uruchom());
  EXPECT_EQ(zvk.argumentyAktualizatora(), "UPDATE vardum.jxt");
}

// The updater is refused when others can write to it, and again when only its folder is writable
// by others after the file is restored to 0755.
TEST_F(ZvkTest, UpdaterOthersCanChangeIsRefused) {
  zvk.trzymaj("ZVKsrv");
  auto k = klient();
  ASSERT_FALSE(k->zarejestruj("vardum.jxt", true));
  ::chmod(zvk.aktualizator().toLocal8Bit(), 0777);
  EXPECT_FALSE(k->uruchom());
  ::chmod(zvk.aktualizator().toLocal8Bit(), 0755);
  ::chmod(QFileInfo(zvk.aktualizator()).path().toLocal8Bit(), 0777);
  EXPECT_FALSE(k->uruchom());
}

// A run folder that others can write to makes registration fail before any mark is taken.
TEST_F(ZvkTest, RunFolderOthersCanWriteIsNotTrusted) {
  ::chmod(zvk.folderRun().toLocal8Bit(), 0777);
  auto k = klient();
  EXPECT_FALSE(k->zarejestruj("vardum.jxt", true));
  EXPECT_FALSE(k->zarejestrowany());
  EXPECT_FALSE(zvk.zajety("vardum_svc Run"));
}

// With an update already under way and the service up, zarejestruj starts the updater, returns
// true and does not keep the run mark.
TEST_F(ZvkTest, UpdateInProgressStartsTheUpdaterAndEnds) {
  zvk.trzymaj("ZVKsrv");
  zvk.trzymaj("vardum_svc UpdateUpdate");
  auto k = klient();
  EXPECT_TRUE(k->zarejestruj("vardum.jxt", true));
  EXPECT_EQ(zvk.argumentyAktualizatora(), "UPDATE vardum.jxt");
  EXPECT_FALSE(zvk.zajety("vardum_svc Run"));
}

// The service starts an update only when no station holds its run mark; the
// station must hold it before it looks for an update in progress, or an
// update could start under it in between.
TEST_F(ZvkTest, RunMarkIsTakenBeforeLookingForAnUpdate) {
  // The update-in-progress mark is replaced by a FIFO, so the station's attempt to look at it can
  // be caught as it happens.
  const QByteArray fifo = (zvk.folderRun() + "vardum_svc UpdateUpdate").toLocal8Bit();
  ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
  bool zajetyPrzyPytaniu = false;
  // Opening the FIFO for writing returns once the station opens it to look.
  std::thread serwis([&] {
    // Opening a FIFO for writing blocks until a reader opens it, so this line returns only once
    // the station looks.
    const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
    // Records whether the run mark was already held at the moment the station looked.
    zajetyPrzyPytaniu = zvk.zajety("vardum_svc Run");
    ::close(fd);
  });
  auto k = klient();
  // The result is ignored; only the order of steps matters here.
  k->zarejestruj("vardum.jxt", false);
  // join waits for the thread, so the flag is final before it is checked.
  serwis.join();
  EXPECT_TRUE(zajetyPrzyPytaniu);
}

// A plain host, or a host with a port, passes through unchanged. Any other input gives the default
// d: empty text, a path, a port above 65535 or with no digits, a user part, whitespace, a newline,
// non-ASCII letters, or a shell separator.
TEST(BezpiecznyHost, OnlyHostAndPort) {
  const QString d = "domyslny.pl";
  EXPECT_EQ(bezpiecznyHost("ftp.kurort.pl", d), "ftp.kurort.pl");
  EXPECT_EQ(bezpiecznyHost("10.0.0.5:2121", d), "10.0.0.5:2121");
  for (const char* zly :
       {"", "a.pl/../x", "a.pl:99999", "a.pl:", "user@a.pl", "a.pl b", "a.pl\n", "zdrój.pl", "a.pl;rm -rf"}) {
    EXPECT_EQ(bezpiecznyHost(QString::fromUtf8(zly), d), d) << zly;
  }
}

}  // namespace
}  // namespace vardum::support
