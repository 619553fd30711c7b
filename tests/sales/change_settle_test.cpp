// The change window's suggestions and quick keys, the tax number dialog's
// rules and the register and grosze rules of the settlement.
#include "sales/change.h"
#include "sales/nip.h"
#include "sales/settlement.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace vardum::sales {
namespace {

// One case per amount due: kwota serves only as text for the test name, and wartosc is the amount,
// followed by the expected suggestions and change text.
struct PrzypadekReszty {
  const char* kwota;
  long double wartosc;
  std::vector<std::string> podpowiedzi;
  const char* reszta;
};

class Reszta : public ::testing::TestWithParam<PrzypadekReszty> {};

TEST_P(Reszta, SuggestionsCashAndChange) {
  const auto& p = GetParam();
  TReszta r(p.wartosc);
  EXPECT_EQ(r.podpowiedz(), p.podpowiedzi);
  EXPECT_EQ(r.resztaTekst(), p.reszta);
}

// The cash takes the first suggestion, so 37.50 gives 50 − 37.50 = 12.50 and 12.30 gives 20 −
// 12.30 = 7.70. At −10 nothing is suggested, the cash stays 0, and the change reads 10,00.
INSTANTIATE_TEST_SUITE_P(
    Przyklady, Reszta,
    ::testing::Values(PrzypadekReszty{"0.00", 0.00L, {}, "0,00"},
                      PrzypadekReszty{"37.50", 37.50L, {"50,00", "100,00", "40,00"}, "12,50"},
                      PrzypadekReszty{"500.00", 500.00L, {"510,00"}, "10,00"},
                      PrzypadekReszty{
                          "12.30", 12.30L, {"20,00", "100,00", "50,00", "15,00", "14,00", "13,00"}, "7,70"},
                      PrzypadekReszty{"20.00", 20.00L, {"50,00", "100,00"}, "30,00"},
                      // A negative amount due (a negative quick key) suggests nothing.
                      PrzypadekReszty{"-10.00", -10.00L, {}, "10,00"}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so the dot and the
      // minus sign are replaced.
      std::string n = info.param.kwota;
      for (char& c : n)
        if (c == '.' || c == '-') c = '_';
      return "Kwota" + n;
    });

// dodaj(50) raises the amount due from 37.50 to 87.50. przywroc brings it back to 37.50, with the
// cash at 50, the first suggestion for that amount. Adding −40 then leaves −2.50 due with cash 0,
// so the change shows 2,50.
TEST(ResztaOkno, QuickKeysResetAndTouchedSuggestion) {
  TReszta r(37.50L);
  r.ustawGotowke(100);
  EXPECT_EQ(r.resztaTekst(), "62,50");
  r.dodaj(50);  // amount due 87.50: suggestions refilled, cash takes the first
  EXPECT_EQ(r.zo_zaplaty(), 87.50L);
  EXPECT_EQ(r.podpowiedz().front(), "100,00");
  EXPECT_EQ(r.resztaTekst(), "12,50");
  r.wybierzPodpowiedz(static_cast<int>(r.podpowiedz().size()) - 1);
  r.przywroc();
  EXPECT_EQ(r.zo_zaplaty(), 37.50L);
  EXPECT_EQ(r.gotowka(), 50);
  // Below zero nothing is suggested and the cash falls to 0.
  r.dodaj(-40);
  EXPECT_TRUE(r.podpowiedz().empty());
  EXPECT_EQ(r.resztaTekst(), "2,50");
  // A second decimal separator is refused once the text already holds one.
  EXPECT_FALSE(separatorDozwolony("12,5"));
  EXPECT_TRUE(separatorDozwolony("12"));
}

// A line that does not parse falls back to its default, 50 for the first key. With no file, the
// defaults print without grosze ("+50", "+150"); parsed keys print with ",00".
TEST(ResztaOkno, QuickKeyFile) {
  const auto k = szybkieKlawisze({"abc", "20", "-10"});
  EXPECT_EQ(k[0].kwota, 50);
  EXPECT_EQ(k[0].napis, "+50,00");
  EXPECT_EQ(k[1].napis, "+20,00");
  EXPECT_EQ(k[2].napis, "-10,00");
  QTemporaryDir dir;
  const auto bez = czytajSzybkieKlawisze(dir.path().toStdString());
  EXPECT_EQ(bez[0].napis, "+50");
  EXPECT_EQ(bez[2].napis, "+150");
  std::ofstream(dir.path().toStdString() + "/reszta.cfg") << "10\n";
  const auto z = czytajSzybkieKlawisze(dir.path().toStdString());
  EXPECT_EQ(z[0].napis, "+10,00");
  EXPECT_EQ(z[1].kwota, 100);  // a missing line counts as empty
}

// nipPoprawny ignores dashes but needs exactly ten digits with a valid check digit. nipDoZapisu
// accepts an empty number. filtrujNip drops letters and spaces, keeps digits and dashes, and here
// the result stops at 15 characters.
TEST(NipOkno, CheckAndEdit) {
  const std::vector<std::pair<const char*, bool>> przypadki = {
      {"7751001452", true}, {"775-100-14-52", true}, {"7-7-5-1-0-0-1-4-5-2", true}, {"7751001453", false},
      {"775100145", false}, {"77510014521", false},  {"1000000160", true},  // weighted sum modulo 11 is 10:
                                                                            // the tenth digit 0 passes
      {"", false}};
  for (const auto& [nip, ok] : przypadki) EXPECT_EQ(nipPoprawny(nip), ok) << nip;
  EXPECT_TRUE(nipDoZapisu(""));
  EXPECT_FALSE(nipDoZapisu("123"));
  EXPECT_EQ(filtrujNip("PL 775-100 14a52-99999999"), "775-1001452-999");
}

// PR, PF, ZL and DF are refused as settlement registers, while PA passes. terminal() treats an
// empty or all-zero IP, even one padded with spaces, as having no terminal.
TEST(Rozliczenie, RegistersAndTerminal) {
  for (const char* r : {"PR", "PF", "ZL", "DF"}) EXPECT_TRUE(rejestrZabroniony(r));
  EXPECT_FALSE(rejestrZabroniony("PA"));
  UstawieniaRozliczenia u;
  for (const auto& [ip, jest] : std::vector<std::pair<const char*, bool>>{
           {"", false}, {"0.0.0.0", false}, {" 0.0.0.0 ", false}, {"127.0.0.1", true}}) {
    u.terminalIp = ip;
    EXPECT_EQ(u.terminal(), jest) << ip;
  }
}

}  // namespace
}  // namespace vardum::sales
