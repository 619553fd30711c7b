/*
 * KoloryHtml replaces old cl-prefixed colour names with hex colours, but only inside quoted color
 * attributes. Name and attribute match whatever their letter case, and blanks around '=' are
 * allowed. Anything else, including unknown cl names, stays unchanged.
 */
#include "util/html_colors.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

TEST(KoloryHtml, OldColourNamesBecomeHtmlColours) {
  const struct {
    const char* wejscie;
    const char* wynik;
  } przypadki[] = {
      {R"(<p><font color="clGreen">Posnet </font><font color="clNavy" size="8">(x)</font></p>)",
       R"(<p><font color="#008000">Posnet </font><font color="#000080" size="8">(x)</font></p>)"},
      {R"(<font color="clGray">Epson</font>)", R"(<font color="#808080">Epson</font>)"},
      {R"(<font color="clmaroon"> Wyjdź </font>)", R"(<font color="#800000"> Wyjdź </font>)"},
      {R"(<font COLOR = "CLSKYBLUE">a</font>)", R"(<font COLOR = "#a6caf0">a</font>)"},
      // Real HTML colours, unknown names and texts that only look alike stay.
      {R"(<font color="maroon">a</font>)", R"(<font color="maroon">a</font>)"},
      {R"(<font color="clNoSuch">a</font>)", R"(<font color="clNoSuch">a</font>)"},
      {"clGreen color=clGreen", "clGreen color=clGreen"},
      {"", ""},
  };
  // fromUtf8 keeps the Polish letters in the inputs intact.
  for (const auto& p : przypadki)
    EXPECT_EQ(KoloryHtml(QString::fromUtf8(p.wejscie)), QString::fromUtf8(p.wynik)) << p.wejscie;
}

}  // namespace
}  // namespace vardum::util
