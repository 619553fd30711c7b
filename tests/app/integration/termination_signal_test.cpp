// SIGTERM (a system shutdown, a service stop) ends a running station on a
// demo database the way its own exit does, instead of leaving it up with its
// database engine shut down under it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString program = tmp.path() + "/bin";
  QDir().mkpath(program);
  ASSERT_TRUE(QFile::copy(VARDUM_BIN_DIR "/vardum-jxt", program + "/vardum-jxt"));
  QFile::setPermissions(program + "/vardum-jxt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", tmp.path());
  env.insert("VARDUM_CONFIG_DIR", tmp.path() + "/config");
  env.insert("VARDUM_DATA_DIR", tmp.path() + "/data/");
  const QString baza = tmp.path() + "/demo.fdb";
  QProcess admin;
  admin.setProcessEnvironment(env);
  admin.start(VARDUM_BIN_DIR "/vardum-jxt-admin", {"init-db", baza, "--demo", "--program-dir", program});
  ASSERT_TRUE(admin.waitForFinished(-1));
  ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

  QProcess stacja;
  stacja.setProcessEnvironment(env);
  stacja.start(program + "/vardum-jxt", {});
  ASSERT_TRUE(stacja.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return trzymaPlik(stacja.processId(), baza); }, 60000))
      << stacja.readAllStandardError().toStdString();
  QTest::qWait(500);  // into the start-up log-in window

  stacja.terminate();
  const bool zakonczona = stacja.waitForFinished(30000);
  if (!zakonczona) stacja.kill();
  ASSERT_TRUE(zakonczona) << "the station ignored SIGTERM";
  EXPECT_EQ(stacja.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(stacja.exitCode(), 0);
  EXPECT_TRUE(stacja.readAllStandardError().contains("ending on a termination signal"));
}
