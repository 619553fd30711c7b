// SIGTERM (a system shutdown, a service stop) ends a running station on a
// demo database at once, instead of leaving it up with its database engine
// shut down under it.
#include <QTest>

#include <gtest/gtest.h>

#include "station_process.h"

using vardum::testing::FolderStacji;
using vardum::testing::ProcesStacji;

namespace {

// True once process `pid` holds `plik` open (its first attachment is made).
bool trzymaPlik(qint64 pid, const QString& plik) {
  const QDir fd(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QFileInfo& f : fd.entryInfoList(QDir::Files | QDir::System))
    if (f.symLinkTarget() == plik) return true;
  return false;
}

}  // namespace

TEST(SygnalZakonczenia, SigtermEndsTheStationAtTheLogInWindow) {
  FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  const QString baza = f.sciezka("demo.fdb");
  QProcess admin;
  admin.setProcessEnvironment(f.env);
  admin.start(VARDUM_BIN_DIR "/vardum-jxt-admin", {"init-db", baza, "--demo", "--program-dir", f.program});
  ASSERT_TRUE(admin.waitForFinished(-1));
  ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

  ProcesStacji stacja(f);
  stacja.p.start();
  ASSERT_TRUE(stacja.p.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return trzymaPlik(stacja.p.processId(), baza); }, 60000))
      << stacja.p.readAllStandardError().toStdString();
  QTest::qWait(500);  // into the start-up log-in window

  stacja.p.terminate();
  ASSERT_TRUE(stacja.p.waitForFinished(30000)) << "the station ignored SIGTERM";
  EXPECT_EQ(stacja.p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(stacja.p.exitCode(), 0);
  EXPECT_TRUE(stacja.p.readAllStandardError().contains("ending on a termination signal"));
}
