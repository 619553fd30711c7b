#include "platform/print_spool.h"
#include "platform/printers.h"
#include "tests/support/private_cups.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vardum {
namespace {

using platform::DokumentWydruku;

class PrivateCups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { drukarki = new testing::DrukarkiKuchni; }
  static void TearDownTestSuite() { delete drukarki; }
  void SetUp() override {
    ASSERT_TRUE(drukarki->ok) << drukarki->blad;
    kuchnia = &drukarki->kuchnia;
    bar = &drukarki->bar;
  }
  static testing::DrukarkiKuchni* drukarki;
  simkitchen::SymulatorKuchni* kuchnia = nullptr;
  simkitchen::SymulatorKuchni* bar = nullptr;
};
testing::DrukarkiKuchni* PrivateCups::drukarki = nullptr;

TEST_F(PrivateCups, ListsQueuesWithDescriptionsAndTheDefault) {
  int znalezione = 0;
  for (const auto& x : platform::drukarkiSystemu()) {
    if (x.kolejka == "KUCHNIA") {
      EXPECT_EQ(x.opis, "Kuchnia główna");
      EXPECT_FALSE(x.domyslna);
      ++znalezione;
    } else if (x.kolejka == "BAR") {
      EXPECT_TRUE(x.domyslna);
      ++znalezione;
    } else {
      EXPECT_FALSE(x.domyslna) << x.kolejka;  // queues other tests add
    }
  }
  EXPECT_EQ(znalezione, 2);
}

TEST_F(PrivateCups, OneJobOfSeveralDocumentsReachesThePrinterInOrder) {
  platform::DrukowanieCups druk;
  QSignalSpy odebrane(kuchnia, &simkitchen::SymulatorKuchni::odebrano);
  const QByteArray strona1 = "%PDF-1.4\nstrona 1\n%%EOF\n", strona2 = "%PDF-1.4\nstrona 2\n%%EOF\n";
  const QByteArray dzwonki = simkitchen::kDzwonek.repeated(2);
  const auto w = druk.wyslij("Kuchnia główna", "Bon",
                             {{DokumentWydruku::Rodzaj::Pdf, "1", strona1},
                              {DokumentWydruku::Rodzaj::Surowy, "d1", dzwonki},
                              {DokumentWydruku::Rodzaj::Pdf, "2", strona2},
                              {DokumentWydruku::Rodzaj::Surowy, "d2", dzwonki}});
  ASSERT_TRUE(w.przyjete) << w.blad;
  EXPECT_EQ(w.kolejka, "KUCHNIA");
  ASSERT_TRUE(odebrane.count() > 0 || odebrane.wait(30000));
  EXPECT_EQ(kuchnia->zlecenia().back().dane, strona1 + dzwonki + strona2 + dzwonki);
  QTRY_VERIFY_WITH_TIMEOUT(platform::stanZlecenia(w.idZlecenia) == platform::StanZlecenia::Wykonane, 30000);
}

TEST_F(PrivateCups, UnknownPrinterFailsAndEmptyNameMeansTheDefault) {
  platform::DrukowanieCups druk;
  const std::vector<DokumentWydruku> dok = {{DokumentWydruku::Rodzaj::Surowy, "d", simkitchen::kDzwonek}};
  const auto zla = druk.wyslij("Kuchnia zapasowa", "Bon", dok);
  EXPECT_FALSE(zla.przyjete);
  EXPECT_EQ(zla.blad, std::string(platform::kBrakDrukarki) + "Kuchnia zapasowa");
  EXPECT_EQ(zla.idZlecenia, 0);

  QSignalSpy odebrane(bar, &simkitchen::SymulatorKuchni::odebrano);
  const auto dom = druk.wyslij("", "Bon", dok);
  ASSERT_TRUE(dom.przyjete) << dom.blad;
  EXPECT_EQ(dom.kolejka, "BAR");
  ASSERT_TRUE(odebrane.count() > 0 || odebrane.wait(30000));
  EXPECT_TRUE(bar->zlecenia().back().opis.contains("DZWONEK ×1"));
}

// A printer that takes the connection and never finishes (hung, out of
// paper): the job used to count as printed once the scheduler had queued it,
// and the kitchen ticket was lost while the screen said it was printed. Now
// it fails, and the job is cancelled so that it cannot come out later.
TEST_F(PrivateCups, AJobThePrinterNeverFinishesFailsAndIsCancelled) {
  // Listens and never takes the connection: what was sent stays unread.
  const int zawieszona = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(zawieszona, 0);
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t dl = sizeof adres;
  ASSERT_EQ(::bind(zawieszona, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
  ASSERT_EQ(::listen(zawieszona, 4), 0);
  ASSERT_EQ(::getsockname(zawieszona, reinterpret_cast<sockaddr*>(&adres), &dl), 0);
  ASSERT_TRUE(drukarki->cups.kolejka("ZAWIESZONA", ntohs(adres.sin_port)))
      << drukarki->cups.blad.toStdString();
  platform::DrukowanieCups druk(3000);
  const auto w =
      druk.wyslij("ZAWIESZONA", "Bon", {{DokumentWydruku::Rodzaj::Surowy, "d", simkitchen::kDzwonek}});
  EXPECT_FALSE(w.przyjete);
  EXPECT_EQ(w.blad, platform::kDrukarkaNieOdpowiada);
  ASSERT_GT(w.idZlecenia, 0);
  QTRY_VERIFY_WITH_TIMEOUT(platform::stanZlecenia(w.idZlecenia) == platform::StanZlecenia::Anulowane, 30000);
  ::close(zawieszona);
}

// Run as root, the scheduler hands the spooled jobs to its filters as lp: a
// folder lp cannot pass made every job "accepted" and then silently lost.
TEST(PrivateCupsFolder, StartRefusesAFolderTheSchedulersUserCannotReach) {
  if (geteuid() != 0) GTEST_SKIP() << "the scheduler runs its filters as lp only when started by root";
  QTemporaryDir zamkniety("/tmp/vardum-cups-closed-XXXXXX");  // mode 0700, owner root
  ASSERT_TRUE(zamkniety.isValid());
  testing::PrywatnyCups cups(zamkniety.filePath("cups"));
  EXPECT_FALSE(cups.ok);
  EXPECT_TRUE(cups.blad.contains("lp cannot reach")) << cups.blad.toStdString();
}

}  // namespace
}  // namespace vardum
