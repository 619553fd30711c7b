// A start with the database out of reach: the connection message shows once
// (answered by Enter through the process-test hook) and the station ends
// without asking anyone to log in.
#include <gtest/gtest.h>

#include "station_process.h"

TEST(StartBezBazy, ConnectionMessageOnceThenTheStationEnds) {
  vardum::testing::FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  ASSERT_TRUE(f.polaczZ(f.sciezka("brak/brak.fdb")));
  f.env.insert("VARDUM_DIALOGI_ENTER", "1");

  vardum::testing::ProcesStacji stacja(f);
  QProcess& p = stacja.p;
  p.start();
  ASSERT_TRUE(p.waitForStarted());
  // A log-in window would wait for an operator for ever.
  const bool ended = p.waitForFinished(60000);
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
