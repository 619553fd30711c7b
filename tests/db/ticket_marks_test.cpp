/*
 * Tests lista_id, which reads a comma-separated id list, and filtr_id, which turns ids into a
 * condition on K.ID. filtr_id splits the ids into in-lists of at most 250 joined with or.
 */
#include "db/ticket_marks.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace vardum::db {
namespace {

TEST(TabletRequestIds, ListsAreReadSkippingEmptyPartsAndRefusingOthers) {
  EXPECT_EQ(lista_id("3,4, 15 ,,"), (std::vector<int>{3, 4, 15}));
  EXPECT_TRUE(lista_id("").empty());
  // Text other than numbers between commas throws invalid_argument.
  EXPECT_THROW(lista_id("3,4) or (1=1"), std::invalid_argument);
}

TEST(TabletRequestIds, FilterGroupsOfAtMost250) {
  EXPECT_EQ(filtr_id({7}), "(K.ID in (7))");
  // No ids give a condition that matches no row.
  EXPECT_EQ(filtr_id({}), "(1=0)");
  std::vector<int> ids;
  for (int i = 1; i <= 600; ++i) ids.push_back(i);
  const std::string f = filtr_id(ids);
  // Three in-lists of 250, 250 and 100 ids.
  const std::regex grupa(R"(K\.ID in \(([0-9,]+)\))");
  std::vector<std::size_t> rozmiary;
  for (auto it = std::sregex_iterator(f.begin(), f.end(), grupa); it != std::sregex_iterator(); ++it) {
    const std::string lista = (*it)[1];
    rozmiary.push_back(static_cast<std::size_t>(std::count(lista.begin(), lista.end(), ',')) + 1);
  }
  EXPECT_EQ(rozmiary, (std::vector<std::size_t>{250, 250, 100}));
  EXPECT_EQ(f.substr(0, 13), "(K.ID in (1,2");
  EXPECT_NE(f.find("250) or K.ID in (251,"), std::string::npos);
  EXPECT_EQ(f.substr(f.size() - 6), ",600))");
}

}  // namespace
}  // namespace vardum::db
