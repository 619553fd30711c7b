#include "platform/printers.h"
#include "tools/sim-kitchen/symulator.h"

#include <gtest/gtest.h>

#include <random>

namespace vardum {
namespace {

TEST(PrinterRule, NameToQueue) {
  const std::vector<platform::Drukarka> d = {
      {"KUCHNIA", "Kuchnia główna", false},
      {"BAR", "Bar przy basenie", true},
      {"SALA1", "Sala", false},
      {"SALA2", "Sala", false},
      {"Kuchnia_glowna", "KUCHNIA", false},
  };
  struct Case {
    std::string nazwa;
    std::optional<std::string> kolejka;
  };
  for (const Case& c : {
           Case{"KUCHNIA", "KUCHNIA"},                        // the queue's own name wins over a description
           Case{"kuchnia", "KUCHNIA"},                        // queue names ignore case
           Case{"  BAR ", "BAR"},                             // trimmed
           Case{"Kuchnia główna", "KUCHNIA"},                 // by description (names with blanks)
           Case{"Bar przy basenie", "BAR"}, Case{"", "BAR"},  // empty: the default queue
           Case{"   ", "BAR"}, Case{"Sala", std::nullopt},    // two queues with that description
           Case{"DRUKARKA X", std::nullopt},                  // unknown: never the default
           Case{"kuchnia główna", std::nullopt},              // descriptions are exact
       })
    EXPECT_EQ(platform::kolejkaDrukarki(d, c.nazwa), c.kolejka) << c.nazwa;
  EXPECT_EQ(platform::kolejkaDrukarki({{"A", "", false}}, ""), std::nullopt);  // no default queue
}

TEST(KitchenSim, SplitsPdfDocumentsAndBellRuns) {
  using simkitchen::Czesc;
  const QByteArray pdf1 = "%PDF-1.4\nstrona 1 %%EOF w środku\n%%EOF\n";
  const QByteArray pdf2 = "%PDF-1.4\nstrona 2\n%%EOF";
  const QByteArray dane = pdf1 + simkitchen::kDzwonek.repeated(3) + pdf2 + simkitchen::kDzwonek + "x" +
                          simkitchen::kDzwonek.left(3);
  const auto c = simkitchen::podziel(dane);
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].rodzaj, Czesc::Rodzaj::Pdf);
  EXPECT_EQ(c[0].dane, pdf1);
  EXPECT_EQ(c[1].rodzaj, Czesc::Rodzaj::Dzwonek);
  EXPECT_EQ(c[1].dzwonki, 3);
  EXPECT_EQ(c[2].dane, pdf2);
  EXPECT_EQ(c[3].dzwonki, 1);
  EXPECT_EQ(c[4].rodzaj, Czesc::Rodzaj::Inne);
  EXPECT_EQ(c[4].dane, "x" + simkitchen::kDzwonek.left(3));  // a cut pulse is no bell
  EXPECT_TRUE(simkitchen::opisz({c[1], c[3]}).contains("DZWONEK ×3\nDZWONEK ×1"));
}

TEST(KitchenSim, SurvivesGarbage) {
  std::mt19937 gen(7);
  const char pieces[][6] = {"%PDF-", "%%EOF", "\x1bp", "\n", "a"};
  for (int round = 0; round < 2000; ++round) {
    QByteArray d;
    const int n = static_cast<int>(gen() % 40);
    for (int i = 0; i < n; ++i) {
      if (gen() % 3 == 0)
        d.append(static_cast<char>(gen() % 256));
      else
        d.append(pieces[gen() % 5]);
    }
    qsizetype razem = 0;
    for (const auto& c : simkitchen::podziel(d)) razem += c.dane.size();
    ASSERT_EQ(razem, d.size());  // every byte lands in exactly one part
  }
}

}  // namespace
}  // namespace vardum
