/*
 * Checks the remote-service starter against a stub tool written by the fixture. The machine
 * settings name the tool, an argument template with %KOD% and %REPEATER%, and a repeater. The tool
 * records its arguments in args and appends its process id with its arguments to pids. Tests read
 * those files to learn which code each started tool got and whether it is still alive.
 */
#include "app/support/serwis_zdalny.h"

#include <signal.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

#include "platform/atomic_file.h"

namespace vardum::support {
namespace {

// A stub remote-desktop tool: writes its arguments and its process id, then
// either keeps running (as a tool connected to the repeater) or exits at once.
class SerwisZdalnyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.path().toLocal8Bit(), 0755);
    ustawienia("sleep 60");
  }
  void TearDown() override { qunsetenv("VARDUM_MACHINE_SETTINGS"); }

  void ustawienia(const QString& koniec, const QString& program = {}) {
    const QString narzedzie = dir.path() + "/tool";
    platform::writeFileAtomically(narzedzie.toStdString(),
                                  ("#!/bin/sh\necho \"$@\" > " + dir.path() + "/args\necho \"$$ $@\" >> " +
                                   dir.path() + "/pids\nexec " + koniec + "\n")
                                      .toStdString(),
                                  0755);
    const QString ini =
        "[Software\\Kelvarro\\SerwisZdalny]\nProgram=" + (program.isEmpty() ? narzedzie : program) +
        "\nArgumenty=-connect repeater=ID:%KOD%+%REPEATER% -once\nRepeater=127.0.0.1:5500\n";
    platform::writeFileAtomically((dir.path() + "/machine.ini").toStdString(), ini.toStdString());
    qputenv("VARDUM_MACHINE_SETTINGS", (dir.path() + "/machine.ini").toLocal8Bit());
  }
  QString plik(const char* nazwa) {
    QFile f(dir.path() + "/" + nazwa);
    f.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(f.readAll()).trimmed();
  }
  // The process id of the tool started with this code (it writes it itself).
  long pid(const QString& kod) {
    // Polls every 10 ms for up to 10 s and returns 0 when no line carries the code.
    for (int i = 0; i < 1000; ++i) {
      for (const QString& linia : plik("pids").split('\n'))
        if (linia.contains("ID:" + kod + "+")) return linia.section(' ', 0, 0).toLong();
      QThread::msleep(10);
    }
    return 0;
  }
  QTemporaryDir dir;
};

TEST(KodDostepu, NineDigitsFromTheRandomSource) {
  std::set<QString> kody;
  for (int i = 0; i < 200; ++i) {
    const QString k = kodDostepu();
    ASSERT_EQ(k.size(), 9);
    // A value of at least 100000000 means nine digits with no leading zero, and more than 190
    // distinct codes in 200 rules out a fixed value.
    ASSERT_GE(k.toLongLong(), 100000000);
    kody.insert(k);
  }
  EXPECT_GT(kody.size(), 190u);
  EXPECT_EQ(tekstKodu("123456789"), QString::fromUtf8("Kod dostępu: 123 456 789"));
}

TEST_F(SerwisZdalnyTest, RunningToolShowsTheCodeItWasGiven) {
  SerwisZdalny s(300);
  const QString wynik = s.uruchom();
  ASSERT_TRUE(wynik.startsWith(QString::fromUtf8("Kod dostępu: "))) << wynik.toStdString();
  // mid(13) skips the 13 characters of "Kod dostępu: ", and removing the spaces joins the three
  // groups back into the code.
  const QString kod = wynik.mid(13).remove(' ');
  ASSERT_GT(pid(kod), 0);  // the tool has written its arguments
  // %KOD% and %REPEATER% in the template were replaced by the code and the Repeater setting.
  EXPECT_EQ(plik("args"), "-connect repeater=ID:" + kod + "+127.0.0.1:5500 -once");
}

TEST_F(SerwisZdalnyTest, ToolThatEndsAtOnceIsAnError) {
  ustawienia("false");
  SerwisZdalny s(5000);
  EXPECT_EQ(s.uruchom(), QString::fromUtf8(kBladSerwisu));
}

TEST_F(SerwisZdalnyTest, NotSetUpOrUnsafeToolIsAnErrorAndNothingRuns) {
  ustawienia("sleep 60", dir.path() + "/missing");
  SerwisZdalny s(300);
  EXPECT_EQ(s.uruchom(), QString::fromUtf8(kBladSerwisu));
  ustawienia("sleep 60");
  ::chmod((dir.path() + "/tool").toLocal8Bit(), 0777);
  EXPECT_EQ(s.uruchom(), QString::fromUtf8(kBladSerwisu));
  EXPECT_FALSE(QFile::exists(dir.path() + "/args"));
  qunsetenv("VARDUM_MACHINE_SETTINGS");
  qputenv("VARDUM_MACHINE_SETTINGS", (dir.path() + "/none.ini").toLocal8Bit());
  EXPECT_EQ(s.uruchom(), QString::fromUtf8(kBladSerwisu));
}

TEST_F(SerwisZdalnyTest, StartingAgainEndsOnlyTheToolItStarted) {
  // A tool of the same name that this station did not start.
  QProcess obcy;
  obcy.start(dir.path() + "/tool", {"obcy"});
  ASSERT_TRUE(obcy.waitForStarted());
  {
    SerwisZdalny s(300);
    const QString pierwszy = s.uruchom();
    ASSERT_NE(pierwszy, QString::fromUtf8(kBladSerwisu));
    const long pid1 = pid(pierwszy.mid(13).remove(' '));
    ASSERT_GT(pid1, 0);
    const QString drugi = s.uruchom();
    ASSERT_NE(drugi, QString::fromUtf8(kBladSerwisu));
    EXPECT_GT(pid(drugi.mid(13).remove(' ')), 0);
    // kill with signal 0 only checks the process. A failure means the first tool was ended when
    // the second started, while the foreign copy below keeps running.
    EXPECT_NE(::kill(static_cast<pid_t>(pid1), 0), 0);  // the first one is gone
  }
  EXPECT_EQ(obcy.state(), QProcess::Running);
  obcy.kill();
  obcy.waitForFinished();
}

}  // namespace
}  // namespace vardum::support
