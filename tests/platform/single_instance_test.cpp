/*
 * Tests that a station claims one instance per desktop session. A second start of this binary in
 * probe mode exits with 3 and makes the first raise activationRequested. A start on another
 * DISPLAY exits with 0. An ended instance lets the next one acquire. SetUp gives each test its own
 * runtime folder and a fixed display.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vardum::platform {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("DISPLAY", ":77");
    qunsetenv("WAYLAND_DISPLAY");
  }

  // Starts this test binary as a second station; returns its exit code.
  static int runSecondStart() {
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--single-instance-probe")});
    if (!probe.waitForFinished(60000)) return -1;
    // A timeout gives -1 and a crash gives -2, and neither matches an expected exit code.
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -2;
  }

  QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirstAndEnds) {
  SingleInstance first;
  ASSERT_TRUE(first.tryAcquire());
  QSignalSpy activations(&first, &SingleInstance::activationRequested);

  EXPECT_EQ(runSecondStart(), 3);
  EXPECT_TRUE(activations.count() > 0 || activations.wait(30000));
}

TEST_F(SingleInstanceTest, AnotherDesktopRunsItsOwnInstance) {
  SingleInstance first;
  ASSERT_TRUE(first.tryAcquire());
  qputenv("DISPLAY", ":78");
  EXPECT_EQ(runSecondStart(), 0);
}

TEST_F(SingleInstanceTest, EndedInstanceLeavesNoLockBehind) {
  EXPECT_EQ(runSecondStart(), 0);
  EXPECT_EQ(runSecondStart(), 0);
  SingleInstance now;
  EXPECT_TRUE(now.tryAcquire());
}

}  // namespace
}  // namespace vardum::platform
