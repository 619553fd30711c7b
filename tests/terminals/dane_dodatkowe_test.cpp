/*
 * Tests the keyed lists Tdane_dodatkowe (integer ids) and Tdane_dodatkowe_s (string keys). value()
 * returns a pointer to an entry, creating a missing one with the default value and moving the
 * cursor onto it. Entries keep insertion order, and the cursor moves with first, next and prior,
 * with past_end and at_start telling where it stands; remove keeps the cursor on the entry it
 * pointed at.
 */
#include "util/dane_dodatkowe.h"

#include <gtest/gtest.h>

using vardum::util::Tdane_dodatkowe;
using vardum::util::Tdane_dodatkowe_s;

// Merely reading id 7 adds it, which is why contains turns true and the size counts both 7 and 3.
TEST(DaneDodatkowe, ReadingAMissingIdCreatesItWithTheDefault) {
  Tdane_dodatkowe<bool> haczyki;
  EXPECT_FALSE(haczyki.contains(7));
  EXPECT_FALSE(*haczyki.value(7));
  EXPECT_TRUE(haczyki.contains(7));
  *haczyki.value(3) = true;
  EXPECT_TRUE(*haczyki.value(3));
  EXPECT_FALSE(*haczyki.value(7));
  EXPECT_EQ(haczyki.size(), 2);
}

TEST(DaneDodatkowe, IterationVisitsEntriesInInsertionOrder) {
  Tdane_dodatkowe<int> kursy;
  *kursy.value(30) = 3;
  *kursy.value(10) = 1;
  *kursy.value(20) = 2;
  std::vector<std::pair<int, int>> widziane;
  kursy.first();
  while (!kursy.past_end()) {
    widziane.emplace_back(kursy.kursor_id(), *kursy.kursor());
    kursy.next();
  }
  EXPECT_EQ(widziane, (std::vector<std::pair<int, int>>{{30, 3}, {10, 1}, {20, 2}}));
  // Leaving the list keeps the position; prior from the start leaves it too.
  EXPECT_EQ(kursy.kursor_idx(), 2);
  kursy.first();
  EXPECT_EQ(kursy.prior(), nullptr);
  EXPECT_TRUE(kursy.at_start());
}

TEST(DaneDodatkowe, EmptyListIsPastEndAtOnce) {
  Tdane_dodatkowe<int> l;
  EXPECT_EQ(l.first(), nullptr);
  EXPECT_TRUE(l.past_end());
}

TEST(DaneDodatkoweS, DeleteKeepsTheCursorOnItsEntry) {
  struct Przypadek {
    std::string usuwany;
    std::string kursor_przed;
    std::string kursor_po;
  };
  const Przypadek przypadki[] = {
      {"A", "C", "C"},  // a later cursor moves back with its entry
      {"B", "B", "C"},  // the removed entry's place is taken by the next one
      {"C", "A", "A"},  // an earlier cursor stays
  };
  for (const auto& p : przypadki) {
    Tdane_dodatkowe_s<> l;
    for (const char* k : {"A", "B", "C", "D"}) *l.value(k) = std::string("v") + k;
    // value() is called only to put the cursor on this entry before the removal.
    l.value(p.kursor_przed);
    l.remove(p.usuwany);
    EXPECT_EQ(l.size(), 3);
    EXPECT_EQ(l.kursor_id(), p.kursor_po) << p.usuwany;
    EXPECT_EQ(*l.kursor(), "v" + p.kursor_po);
  }
}

// "DF02" and "df02" are separate entries, a repeated key overwrites, and SortId keeps both
// entries.
TEST(DaneDodatkoweS, KeysAreCaseSensitiveAndARepeatReplaces) {
  Tdane_dodatkowe_s<> l;
  *l.value("DF02") = "1";
  *l.value("df02") = "2";
  *l.value("DF02") = "3";
  EXPECT_EQ(l.size(), 2);
  EXPECT_EQ(*l.value("DF02"), "3");
  l.SortId();
  EXPECT_EQ(l.entries().size(), 2u);
}
