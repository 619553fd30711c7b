/*
 * Checks porownajWersje on a table of version pairs with expected results of -1, 0 or 1. The cases
 * show that numeric parts compare as numbers (9 before 10), that a missing trailing part equals
 * zero ("3.0" equals "3.0.0"), that text parts are ordered, and that an empty string sorts first.
 */
#include "app/support/wersje.h"

#include <gtest/gtest.h>

namespace vardum::support {

TEST(PorownajWersje, Order) {
  struct Przypadek {
    const char* a;
    const char* b;
    int wynik;
  };
  const Przypadek przypadki[] = {
      {"3.0.140", "3.0.141", -1}, {"3.0.140", "3.1", -1},      {"3.0.140", "3.0.140", 0},
      {"3.0", "3.0.1", -1},       {"3.0.1", "3.0", 1},         {"3.0", "3.0.0", 0},
      {"3.0.9", "3.0.10", -1},    {"3.0.beta", "3.0.alfa", 1}, {"3.0.140", "3.0.14a", -1},
      {"4", "3.99.999", 1},       {"", "3.0.140", -1},
  };
  for (const Przypadek& p : przypadki) {
    // The streamed pair names the failing row, since one test covers every case.
    EXPECT_EQ(porownajWersje(QString::fromLatin1(p.a), QString::fromLatin1(p.b)), p.wynik)
        << p.a << " vs " << p.b;
  }
}

}  // namespace vardum::support
