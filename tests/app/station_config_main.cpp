// Fallback test entry for the station configuration tests. It is weak: when
// the shell's own test entry (tests/app/main.cpp, with the application
// object its windows need) is linked into the same binary, that one wins.
#include <gtest/gtest.h>

__attribute__((weak)) int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
