// Test entry of the platform tests. With "--single-instance-probe" the
// binary acts as a second start of the station instead: it exits with 0 when
// it got the instance and with 3 when another instance runs.
#include <QCoreApplication>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--single-instance-probe") == 0) {
    vardum::platform::SingleInstance instance;
    return instance.tryAcquire() ? 0 : 3;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
