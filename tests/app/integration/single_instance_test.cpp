// Two starts of the station on one desktop: the second asks the first to come
// to the front and ends; the first keeps running. The first has no database
// and waits in the connection message, which keeps its message loop going.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/single_instance.h"

namespace {

class Stacja {
 public:
  Stacja(const QString& folder, const QProcessEnvironment& env) {
    p.setProcessEnvironment(env);
    p.setProgram(folder + "/vardum-jxt");
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardError);
  }
  ~Stacja() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(10000);
    }
  }
  QProcess p;
};

}  // namespace

TEST(JednaInstancja, SecondStartActivatesTheFirstAndEnds) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // A program folder of our own: the executable beside its connection file.
  const QString program = tmp.path() + "/bin";
  QDir().mkpath(program);
  ASSERT_TRUE(QFile::copy(VARDUM_BIN_DIR "/vardum-jxt", program + "/vardum-jxt"));
  QFile::setPermissions(program + "/vardum-jxt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile ini(program + "/vardum.jxt.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // No database: the first instance waits in the connection message, its
  // message loop running.
  ini.write(("[Polaczenie]\nSerwerBaza=" + tmp.path() + "/brak.fdb\n").toUtf8());
  ini.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", tmp.path());
  env.insert("VARDUM_CONFIG_DIR", tmp.path() + "/config");
  env.insert("VARDUM_DATA_DIR", tmp.path() + "/data/");
  env.remove("VARDUM_DB_USER");
  env.remove("VARDUM_DB_PASSWORD");

  Stacja pierwsza(program, env);
  pierwsza.p.start();
  ASSERT_TRUE(pierwsza.p.waitForStarted());
  // The first instance listens once it holds the lock.
  qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
  const QString gniazdo = tmp.path() + "/" + vardum::platform::SingleInstance::instanceKey();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(gniazdo); }, 30000));

  Stacja druga(program, env);
  druga.p.start();
  ASSERT_TRUE(druga.p.waitForFinished(30000));
  EXPECT_EQ(druga.p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(druga.p.exitCode(), 0);

  // The first got the request and is still running.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        pierwsza.p.waitForReadyRead(100);
        return pierwsza.p.peek(1 << 16).contains("asked this station to come to the front") ||
               pierwsza.p.state() == QProcess::NotRunning;
      },
      30000))
      << pierwsza.p.peek(1 << 16).toStdString();
  EXPECT_EQ(pierwsza.p.state(), QProcess::Running);
  const QByteArray log = pierwsza.p.readAllStandardError();
  EXPECT_TRUE(log.contains("come to the front")) << log.toStdString();
}
