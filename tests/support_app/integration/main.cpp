// Test entry of the support integration tests: order tickets are laid out
// with fonts and rendered to PDF, which needs a GUI application (offscreen).
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
