// Two starts of the station on one desktop: the second asks the first to come
// to the front and ends; the first keeps running. The first has no database
// and waits in the connection message, which keeps its message loop going.
#include <QTest>

#include <gtest/gtest.h>

#include "platform/single_instance.h"
#include "station_process.h"

using vardum::testing::FolderStacji;
using vardum::testing::ProcesStacji;

TEST(JednaInstancja, SecondStartActivatesTheFirstAndEnds) {
  FolderStacji f;
  ASSERT_TRUE(f.przygotuj());
  // No database: the first instance waits in the connection message, its
  // message loop running.
  ASSERT_TRUE(f.polaczZ(f.sciezka("brak.fdb")));

  ProcesStacji pierwsza(f);
  pierwsza.p.start();
  ASSERT_TRUE(pierwsza.p.waitForStarted());
  // The first instance listens once it holds the lock.
  qputenv("XDG_RUNTIME_DIR", f.tmp.path().toUtf8());
  const QString gniazdo = f.tmp.path() + "/" + vardum::platform::SingleInstance::instanceKey();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(gniazdo); }, 30000));

  ProcesStacji druga(f);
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
