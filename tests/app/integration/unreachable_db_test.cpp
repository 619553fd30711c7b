// A start with the database out of reach: the connection message shows once
// (answered by Enter through the process-test hook) and the station ends
// without asking anyone to log in.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "db/connection.h"

TEST(StartBezBazy, ConnectionMessageOnceThenTheStationEnds) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString program = tmp.path() + "/bin";
  QDir().mkpath(program);
  ASSERT_TRUE(QFile::copy(VARDUM_BIN_DIR "/vardum-jxt", program + "/vardum-jxt"));
  QFile::setPermissions(program + "/vardum-jxt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile ini(program + "/vardum.jxt.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[Polaczenie]\nSerwerBaza=" + tmp.path() + "/brak/brak.fdb\n").toUtf8());
  ini.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", tmp.path());
  env.insert("VARDUM_CONFIG_DIR", tmp.path() + "/config");
  env.insert("VARDUM_DATA_DIR", tmp.path() + "/data/");
  env.insert("VARDUM_DIALOGI_ENTER", "1");
  env.remove("VARDUM_DB_USER");
  env.remove("VARDUM_DB_PASSWORD");

  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(program + "/vardum-jxt");
  p.start();
  ASSERT_TRUE(p.waitForStarted());
  // A log-in window would wait for an operator for ever.
  const bool ended = p.waitForFinished(60000);
  if (!ended) p.kill(), p.waitForFinished(10000);
  const QString log = QString::fromUtf8(p.readAllStandardError());
  ASSERT_TRUE(ended) << log.toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1) << log.toStdString();

  // Every question shown, one line each: exactly the connection message.
  const QString prefix = QStringLiteral("vardum.jxt: pytanie: ");
  QStringList pytania;
  for (const QString& line : log.split('\n'))
    if (line.startsWith(prefix)) pytania << line.mid(prefix.size());
  ASSERT_EQ(pytania.size(), 1) << log.toStdString();
  EXPECT_TRUE(pytania[0].startsWith(QString::fromUtf8("Nie można połączyć się z bazą danych.")))
      << pytania[0].toStdString();
}
