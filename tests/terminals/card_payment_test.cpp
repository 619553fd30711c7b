// The card payment window's split without a screen.
#include "terminals/card_payment.h"

#include <gtest/gtest.h>

namespace vardum::terminals {
namespace {

// Builds a window with card and cash parts in hundredths and an amount already paid; kwota() shows
// them in whole units, so 5000 reads as 50.0.
TPlatnoscKarta okno(std::int64_t karta, std::int64_t gotowka, std::int64_t zaplacono = 0) {
  TPlatnoscKarta o;
  o.platnosc_karta = karta;
  o.platnosc_gotowka = gotowka;
  o.start(zaplacono);
  return o;
}

// The terminal approves what it is asked, or `inna` when set.
auto terminal(int& wywolania, long double inna = -1) {
  // The terminal stub always approves and counts its calls; when inna is not negative, it
  // overwrites the amount with the one it "approved".
  return [&wywolania, inna](long double& kwota) {
    ++wywolania;
    if (inna >= 0) kwota = inna;
    return true;
  };
}

// A card part of 5000 already fully paid gives the OK result straight after start.
TEST(PlatnoscKarta, AlreadyPaidClosesAtOnce) {
  const auto o = okno(5000, 0, 5000);
  EXPECT_EQ(o.wynik(), TWynikOkna::OK);
}

// Paying 20 of 50 leaves 30 as the next amount with no result yet; the second payment of 30 brings
// the paid total to 5000 and closes with OK after two terminal calls.
TEST(PlatnoscKarta, TwoPaymentsCompleteTheCardPart) {
  auto o = okno(5000, 0);
  EXPECT_EQ(o.kwota(), 50.0L);
  int n = 0;
  o.ustawKwote(20);
  EXPECT_TRUE(o.realizuj(terminal(n), nullptr));
  EXPECT_EQ(o.kwota(), 30.0L);
  EXPECT_EQ(o.wynik(), TWynikOkna::Brak);
  EXPECT_TRUE(o.realizuj(terminal(n), nullptr));
  EXPECT_EQ(o.wynik(), TWynikOkna::OK);
  EXPECT_EQ(o.platnosc_zaplacono(), 5000);
  EXPECT_EQ(n, 2);
}

// The terminal approves 25.00 of the 50.00 asked, so 2500 is recorded and 25.00 remains to pay.
TEST(PlatnoscKarta, ApprovedAmountCountsNotTheAskedOne) {
  auto o = okno(5000, 0);
  int n = 0;
  EXPECT_TRUE(o.realizuj(terminal(n, 25.0L), nullptr));
  EXPECT_EQ(o.platnosc_zaplacono(), 2500);
  EXPECT_EQ(o.kwota(), 25.0L);
}

// The terminal is never asked for more than the card part still unpaid:
// typing more than that charges only what the receipt records by card.
TEST(PlatnoscKarta, TerminalIsAskedAtMostTheUnpaidCardPart) {
  // Each row gives the card part, the amount already paid, the typed amount and the amount the
  // terminal is asked for; for example, with 4999 of 5000 paid, typing 1.00 asks for only 0.01.
  struct Przypadek {
    std::int64_t karta, zaplacono;
    long double wpisano, pytano;
  } przypadki[] = {
      {5000, 0, 80.0L, 50.0L},
      {5000, 2000, 80.0L, 30.0L},
      {5000, 2000, 10.0L, 10.0L},
      {5000, 4999, 1.0L, 0.01L},
  };
  for (const auto& p : przypadki) {
    auto o = okno(p.karta, 0, p.zaplacono);
    o.ustawKwote(p.wpisano);
    long double pytano = -1;
    EXPECT_TRUE(o.realizuj(
        [&pytano](long double& kwota) {
          pytano = kwota;
          return true;
        },
        nullptr));
    EXPECT_NEAR(static_cast<double>(pytano), static_cast<double>(p.pytano), 1e-9) << p.wpisano;
    // Whatever was typed, the total paid never goes above the card part.
    EXPECT_LE(o.platnosc_zaplacono(), p.karta);
  }
}

// 0.004 is below one hundredth, so it is refused with kKwotaZero before the terminal is called.
TEST(PlatnoscKarta, ZeroAmountIsRefusedWithoutTheTerminal) {
  auto o = okno(5000, 0);
  o.ustawKwote(0.004L);
  int n = 0;
  std::string komunikat;
  EXPECT_FALSE(o.realizuj(terminal(n), &komunikat));
  EXPECT_EQ(komunikat, kKwotaZero);
  EXPECT_EQ(n, 0);
}

// A declined payment leaves the paid total and the amount untouched; going back and closing then
// gives Anuluj.
TEST(PlatnoscKarta, DeclinedPaymentChangesNothing) {
  auto o = okno(5000, 0);
  EXPECT_FALSE(o.realizuj([](long double&) { return false; }, nullptr));
  EXPECT_EQ(o.platnosc_zaplacono(), 0);
  EXPECT_EQ(o.kwota(), 50.0L);
  o.wroc();
  EXPECT_EQ(o.zamknij(), TWynikOkna::Anuluj);
}

// One row: the split and amount paid before, the amount typed, the expected card and cash parts
// after, and the result.
struct Zamiana {
  std::int64_t karta, gotowka, zaplacono;
  long double kwota;
  std::int64_t kartaPo, gotowkaPo;
  TWynikOkna wynik;
};

class ZamienNaGotowke : public ::testing::TestWithParam<Zamiana> {};

TEST_P(ZamienNaGotowke, MovesAtMostTheUnpaidCardPart) {
  const auto& p = GetParam();
  auto o = okno(p.karta, p.gotowka, p.zaplacono);
  o.ustawKwote(p.kwota);
  o.zamienNaGotowke();
  EXPECT_EQ(o.platnosc_karta, p.kartaPo);
  EXPECT_EQ(o.platnosc_gotowka, p.gotowkaPo);
  EXPECT_EQ(o.wynik(), p.wynik);
  // Moving money between forms never changes the total due.
  EXPECT_EQ(o.platnosc_dozaplaty(), p.karta + p.gotowka);
}

// In the second row, 4.00 of a 10.00 card part moves to cash, leaving 600 by card and the result
// Brak; the negative amount in the last row moves nothing.
INSTANTIATE_TEST_SUITE_P(Przypadki, ZamienNaGotowke,
                         ::testing::Values(
                             // 80.00 against a card part of 50.00 moves all of it.
                             Zamiana{5000, 1000, 0, 80.0L, 0, 6000, TWynikOkna::OK},
                             Zamiana{1000, 0, 0, 4.0L, 600, 400, TWynikOkna::Brak},
                             // 20.00 paid by card already: only the 30.00 left can move.
                             Zamiana{5000, 0, 2000, 50.0L, 2000, 3000, TWynikOkna::OK},
                             Zamiana{5000, 0, 0, -5.0L, 5000, 0, TWynikOkna::Brak}));

// pomin closes with OK and keeps the card part as it was.
TEST(PlatnoscKarta, SkipKeepsTheSplit) {
  auto o = okno(5000, 0);
  o.pomin();
  EXPECT_EQ(o.zamknij(), TWynikOkna::OK);
  EXPECT_EQ(o.platnosc_karta, 5000);
}

}  // namespace
}  // namespace vardum::terminals
