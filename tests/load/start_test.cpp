// The start line of a load run reaches every station before any is waited on.
#include "tools/load/load_start.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using vardum::load::sendToAll;

namespace {

std::unique_ptr<QProcess> shell(const QString& script) {
  auto p = std::make_unique<QProcess>();
  p->start("/bin/sh", {"-c", script});
  EXPECT_TRUE(p->waitForStarted(10000));
  return p;
}

}  // namespace

TEST(LoadStart, EveryStationHasTheStartLineWhileTheFirstIsStillWorking) {
  // The first station finishes only after the second has read its line, as
  // two stations working on one table at the same time would.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString flag = dir.filePath("second-started");
  std::vector<std::unique_ptr<QProcess>> procs;
  procs.push_back(shell("read l; while [ ! -e '" + flag + "' ]; do sleep 0.01; done; echo \"first $l\""));
  procs.push_back(shell("read l; touch '" + flag + "'; echo \"second $l\""));

  ASSERT_TRUE(sendToAll(procs, "go\n"));

  ASSERT_TRUE(procs[0]->waitForFinished(20000)) << "the second station never got its start line";
  EXPECT_EQ(procs[0]->readAllStandardOutput(), "first go\n");
  ASSERT_TRUE(procs[1]->waitForFinished(20000));
  EXPECT_EQ(procs[1]->readAllStandardOutput(), "second go\n");
}

TEST(LoadStart, AStationThatIsGoneIsReported) {
  std::vector<std::unique_ptr<QProcess>> procs;
  procs.push_back(shell("exit 0"));
  ASSERT_TRUE(procs[0]->waitForFinished(10000));
  EXPECT_FALSE(sendToAll(procs, "go\n"));
}
