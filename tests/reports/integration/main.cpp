// Test entry of the report integration tests (database, private print
// scheduler, virtual kitchen printer, preview window offscreen).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
