// The shipped category file against the demo resort: a button opens the
// products its caption names (the demo's group letters), and no lettered
// button opens an empty list.

#include "sales_fixture.h"
#include "session/station_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace vardum::sales {
namespace {

class KategorieDemo : public testing::SalesTest {
 protected:
  // Products of group `litera` in the demo's goods and services.
  int produktow(const std::string& litera, const std::string& nazwa = "%") {
    const std::string w = " where GRUPA = '" + litera + "' and NAZWA like '" + nazwa + "'";
    return liczba("select (select count(*) from MAGAZYN" + w + ") + (select count(*) from USLUGI" + w +
                  ") from RDB$DATABASE");
  }
  const session::Categories kategorie =
      session::readCategories(VARDUM_SOURCE_DIR "/data/shipped/vardum.jxtSK.ini");
};

TEST_F(KategorieDemo, ButtonsOpenWhatTheirCaptionsName) {
  const struct {
    const char* przycisk;
    const char* produkt;
  } przypadki[] = {
      {"Kawa", "Espresso"},
      {"Piwo", "Piwo z beczki%"},
      {"Zupy", "Barszcz%"},
      {"Soki", "Sok jabłkowy%"},
      {"Pizza", "Pizza Margherita%"},
      {"Zabiegi", "Inhalacja"},
      {"Basen", "Bilet na basen 1 h"},
      {"Wody lecznicze", "Woda lecznicza z pijalni%"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.przycisk);
    const auto k = std::find_if(kategorie.begin(), kategorie.end(),
                                [&](const session::Category& c) { return c.nazwa == p.przycisk; });
    ASSERT_NE(k, kategorie.end());
    EXPECT_EQ(produktow(k->litera, p.produkt), 1);
  }
  for (const auto& k : kategorie) {
    if (k.enabled()) EXPECT_GT(produktow(k.litera), 0) << k.nazwa;
  }
}

}  // namespace
}  // namespace vardum::sales
