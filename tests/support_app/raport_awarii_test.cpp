/*
 * Checks the diagnostic lines that go into a crash report, and then a real crash. The test binary
 * is started again with --crash, so a child process installs the report and dies of SIGSEGV. The
 * report it leaves in VARDUM_STATE_DIR is then read back.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/support/diagnostyka.h"

namespace vardum::support {
namespace {

TEST(LinieDiagnostyczne, LastKnownConnectionState) {
  DaneDiagnostyczne d;
  d.firma = "Zdrój";
  d.baza = "srv:/kurort.fdb";
  d.opisKomputera = "Bar";
  d.operatorNazwisko = "Anna";
  d.operatorRejestr = "AK";
  d.stacjaRejestr = "PA";
  EXPECT_EQ(linieDiagnostyczne(d),
            (QStringList{"Firma=Zdrój", "Baza=srv:/kurort.fdb", "Opis komputera=Bar", "Operator=Anna",
                         "Operator rejestr=AK", "Stacja rejestr=PA"}));
  // With polaczenie false, the database line gains "(Brak połączenia)" and an unset stacjaRejestr
  // prints with an empty value. Once bladPolaczenia is set, its text replaces that suffix.
  d.polaczenie = false;
  d.stacjaRejestr.reset();
  const QStringList bez = linieDiagnostyczne(d);
  EXPECT_EQ(bez[1], QString::fromUtf8("Baza=srv:/kurort.fdb (Brak połączenia)"));
  EXPECT_EQ(bez[5], "Stacja rejestr=");
  d.bladPolaczenia = "Unable to complete network request";
  EXPECT_EQ(linieDiagnostyczne(d)[1], "Baza=srv:/kurort.fdb Unable to complete network request");
}

TEST(RaportAwarii, ChildKilledBySigsegvLeavesAnOwnerOnlyReport) {
  QTemporaryDir stan;
  QProcess dziecko;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VARDUM_STATE_DIR", stan.path());
  // In the sanitizer build the handler before ours is the sanitizer's, which
  // ends the process with an exit code; without it the default action kills it.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_segv=0");
  dziecko.setProcessEnvironment(env);
  // applicationFilePath is this same test binary, whose main takes the --crash branch.
  dziecko.start(QCoreApplication::applicationFilePath(), {"--crash"});
  ASSERT_TRUE(dziecko.waitForFinished(30000));
  EXPECT_EQ(dziecko.exitStatus(), QProcess::CrashExit);  // the signal still ended it

  // Expects exactly one crash-*.txt report, readable and writable by its owner only (0600).
  const QStringList raporty = QDir(stan.path()).entryList({"crash-*.txt"}, QDir::Files);
  ASSERT_EQ(raporty.size(), 1);
  const QString sciezka = stan.path() + "/" + raporty.first();
  struct stat st {};
  ASSERT_EQ(::stat(sciezka.toLocal8Bit(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  QFile f(sciezka);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString tekst = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(tekst.contains("SIGSEGV"));
  EXPECT_TRUE(tekst.contains("Firma=Zdrój\n"));
  EXPECT_TRUE(tekst.contains(QString::fromUtf8("Baza=localhost:/srv/kurort.fdb (Brak połączenia)\n")));
  EXPECT_TRUE(tekst.contains("Operator=Anna Kowalska\n"));
  EXPECT_TRUE(tekst.contains("Backtrace:\n"));
  // More than two lines follow the Backtrace heading, so frames were written and not just the
  // heading.
  EXPECT_GT(tekst.section("Backtrace:\n", 1).count('\n'), 2);
}

}  // namespace
}  // namespace vardum::support
