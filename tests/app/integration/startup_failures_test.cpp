// Start-up steps that fail: a look-up the database refuses is skipped, as the
// company name's is; a settings folder that cannot be written ends the
// station with a message instead of an abort.
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "db/connection.h"
#include "station_process.h"

using vardum::testing::FolderStacji;
using vardum::testing::ProcesStacji;

namespace {

bool bazaDemo(const FolderStacji& f) {
  QProcess admin;
  admin.setProcessEnvironment(f.env);
  admin.start(VARDUM_BIN_DIR "/vardum-jxt-admin",
              {"init-db", f.sciezka("demo.fdb"), "--demo", "--program-dir", f.program});
  return admin.waitForFinished(-1) && admin.exitCode() == 0;
}

// Collects the station's standard error until `tekst` shows or the station
// has ended.
bool czekajNa(ProcesStacji& s, QByteArray& bledy, const QByteArray& tekst) {
  QTest::qWaitFor(
      [&] {
        bledy += s.p.readAllStandardError();
        return bledy.contains(tekst) || s.p.state() == QProcess::NotRunning;
      },
      120000);
  bledy += s.p.readAllStandardError();
  return bledy.contains(tekst);
}

// Starts the station and collects its standard error until it asks for the
// log-in; the failure names its exit code and what it wrote.
::testing::AssertionResult startDoLogowania(ProcesStacji& s, QByteArray& bledy) {
  s.p.start();
  if (!s.p.waitForStarted()) return ::testing::AssertionFailure() << "not started";
  if (czekajNa(s, bledy, "asking for the log-in")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit " << s.p.exitCode() << ": " << bledy.toStdString();
}

}  // namespace

TEST(StartStacji, LookUpTheDatabaseRefusesIsSkipped) {
  // The computer description and the update host, each from a table this
  // database does not give the station.
  for (const char* tabela : {"KOMPUTERY_OPIS", "POMOCNICZA"}) {
    SCOPED_TRACE(tabela);
    FolderStacji f;
    ASSERT_TRUE(f.przygotuj());
    ASSERT_TRUE(bazaDemo(f));
    {
      vardum::db::Connection c;
      c.open(vardum::db::connectionParams(
          vardum::db::readConnectionFile((f.program + "/vardum.jxt.ini").toStdString())));
      vardum::db::Transaction tr(c, vardum::db::TxKind::Write);
      tr.executeImmediate(std::string("drop table ") + tabela);
      tr.commit();
    }

    ProcesStacji stacja(f);
    QByteArray bledy;
    ASSERT_TRUE(startDoLogowania(stacja, bledy));
    EXPECT_TRUE(bledy.contains("not read")) << bledy.toStdString();

    stacja.p.terminate();
    ASSERT_TRUE(stacja.p.waitForFinished(30000));
    EXPECT_EQ(stacja.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stacja.p.exitCode(), 0);
  }
}

TEST(StartStacji, SettingsFolderThatCannotBeWrittenEndsWithAMessage) {
  FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  ASSERT_TRUE(bazaDemo(f));
  // The settings folder would be below a plain file: nobody, not even root,
  // can create it.
  QFile plik(f.sciezka("plik"));
  ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
  plik.close();
  f.env.insert("VARDUM_CONFIG_DIR", f.sciezka("plik/config"));
  f.env.insert("VARDUM_DIALOGI_ENTER", "1");

  ProcesStacji stacja(f);
  stacja.p.start();
  ASSERT_TRUE(stacja.p.waitForStarted());
  ASSERT_TRUE(stacja.p.waitForFinished(120000));
  const QString bledy = QString::fromUtf8(stacja.p.readAllStandardError());
  EXPECT_EQ(stacja.p.exitStatus(), QProcess::NormalExit) << bledy.toStdString();
  EXPECT_EQ(stacja.p.exitCode(), 1) << bledy.toStdString();
  EXPECT_TRUE(bledy.contains(QString::fromUtf8("pytanie: Nie można utworzyć folderu ustawień")))
      << bledy.toStdString();
}

TEST(StartStacji, ConnectionFileOfTheSettingsFolderComesFirst) {
  // An installed station's program folder is read-only: init-db puts the
  // connection file into the user's settings folder, and the program
  // folder's own file (here one naming a database that does not exist)
  // must not be the one used.
  FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  ASSERT_TRUE(bazaDemo(f));
  const QString folder = f.env.value("VARDUM_CONFIG_DIR");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::rename(f.program + "/vardum.jxt.ini", folder + "/vardum.jxt.ini"));
  ASSERT_TRUE(f.polaczZ(f.sciezka("brak.fdb")));
  f.env.insert("VARDUM_DIALOGI_ENTER", "1");

  ProcesStacji stacja(f);
  QByteArray bledy;
  ASSERT_TRUE(startDoLogowania(stacja, bledy));
  stacja.p.terminate();
  ASSERT_TRUE(stacja.p.waitForFinished(30000));
}

TEST(StartStacji, LongLivedWindowsAreCreatedInTheirOrderBeforeTheLogIn) {
  FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  ASSERT_TRUE(bazaDemo(f));
  ProcesStacji stacja(f);
  QByteArray bledy;
  ASSERT_TRUE(startDoLogowania(stacja, bledy));
  QStringList okna;
  for (const QByteArray& linia : bledy.split('\n')) {
    const QByteArray poczatek = "vardum.jxt: window ";
    if (linia.startsWith(poczatek) && linia.endsWith(" created"))
      okna << QString::fromUtf8(linia.mid(poczatek.size(), linia.size() - poczatek.size() - 8));
  }
  EXPECT_EQ(okna, (QStringList{"rachunek_szcz", "r_edycja", "karnety_form", "This_lista", "Tust"}))
      << bledy.toStdString();
  stacja.p.terminate();
  ASSERT_TRUE(stacja.p.waitForFinished(30000));
}
