// The payment change window's amounts: the swap, the no-change and zero
// checks, and which combinations are booked at all.
#include "terminals/payment_change.h"

#include <gtest/gtest.h>

using namespace vardum::terminals;

TEST(KwotyZmiany, SwapMovesTheWholeAmountAndBack) {
  TKwotyZmiany k;
  k.platnosc_karta = 30;
  k.zapamietaj();
  EXPECT_TRUE(k.kartaNaWejsciu());
  EXPECT_TRUE(k.bezZmian());  // "Zatwierdź" right away: no changes
  k.zamien();
  EXPECT_EQ(k.platnosc_gotowka, 30);
  EXPECT_EQ(k.platnosc_karta, 0);
  EXPECT_FALSE(k.bezZmian());
  EXPECT_EQ(kierunekZmiany(k.przed(), k.po()), KierunekZmiany::KartaNaGotowke);
  k.zamien();
  EXPECT_TRUE(k.bezZmian());  // swapped twice: back to the entry split
}

TEST(KwotyZmiany, OnlyTheWholeCashOrCardAmountIsBooked) {
  struct Przypadek {
    KwotyPlatnosci przed, po;
    KierunekZmiany kierunek;
  };
  const Przypadek przypadki[] = {
      {{0, 30}, {30, 0}, KierunekZmiany::GotowkaNaKarte},
      {{30, 0}, {0, 30}, KierunekZmiany::KartaNaGotowke},
      {{0, 30}, {20, 0}, KierunekZmiany::Zadna},            // part of the amount would vanish
      {{0, 30}, {30, 30}, KierunekZmiany::Zadna},           // both forms
      {{0, 0}, {0, 0}, KierunekZmiany::Zadna},              // nothing paid
      {{0, 30}, {0, 30}, KierunekZmiany::Zadna},            // no change
      {{0, 0.0005L}, {0.0005L, 0}, KierunekZmiany::Zadna},  // below 0.001 counts as zero
  };
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(kierunekZmiany(p.przed, p.po), p.kierunek)
        << double(p.przed.karta) << "/" << double(p.przed.gotowka) << " -> " << double(p.po.karta) << "/"
        << double(p.po.gotowka);
}

TEST(KwotyZmiany, BothZeroIsNoAmount) {
  TKwotyZmiany k;
  k.zapamietaj();
  k.platnosc_karta = 0.0004L;
  EXPECT_TRUE(k.obieZerowe());
}
