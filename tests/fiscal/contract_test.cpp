// The receipt model: advance settlement, VAT classes and number formats.
#include "fiscal/fiscal_printer.h"
#include "fiscal/formats.h"

#include <gtest/gtest.h>

namespace vardum::fiscal {
namespace {

using R = TPozycjaRodzaj;

// Builds a one-unit line whose price equals its value; tests change ilosc or other fields
// afterwards.
TPozycjaParagonu poz(int nr, const QString& vat, int wartosc, R rodzaj = R::Pozycja,
                     const QString& nazwa = QStringLiteral("T")) {
  TPozycjaParagonu p;
  p.nr = nr;
  p.nazwa = nazwa;
  p.cena = wartosc;
  p.ilosc = 1;
  p.wartosc = wartosc;
  p.Vat = vat;
  p.rodzaj = rodzaj;
  return p;
}

TEST(RozliczZaliczki, ReducingInMode0) {
  std::vector<TPozycjaParagonu> p{poz(1, "A", 10000), poz(2, "B", 500), poz(3, "A", 3000, R::Zaliczka),
                                  poz(1, "P", 50, R::KaucjaPobranie)};
  p[0].ilosc = 4;
  // The A advance of 3000 comes off the A goods' wartosc 10000, not cena x ilosc, leaving one
  // piece at 7000. The advance line goes and the deposit line stays.
  RozliczZaliczki(p, kZaliczkiOdejmij);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].nr, 1);
  EXPECT_EQ(p[0].cena, 7000);
  EXPECT_EQ(p[0].wartosc, 7000);
  EXPECT_EQ(p[0].ilosc, 1);
  EXPECT_EQ(p[0].jm, "szt.");
  EXPECT_EQ(p[1].nr, 2);
  EXPECT_EQ(p[2].rodzaj, R::KaucjaPobranie);
  EXPECT_EQ(p[2].nr, 1);  // deposit lines keep their numbers
}

TEST(RozliczZaliczki, AdvanceAtOrAboveTheGoodsRemovesThem) {
  for (int zaliczka : {10000, 12000}) {
    // An advance of 10000 or more leaves nothing of the A goods, so only the B line remains.
    std::vector<TPozycjaParagonu> p{poz(1, "B", 200), poz(2, "A", 10000), poz(3, "A", zaliczka, R::Zaliczka)};
    RozliczZaliczki(p, kZaliczkiOdejmij);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].Vat, "B");
    EXPECT_EQ(p[0].nr, 1);
  }
}

TEST(RozliczZaliczki, CollapsingWhenTwoGoodsShareTheLetter) {
  std::vector<TPozycjaParagonu> p{poz(1, "A", 6000), poz(2, "B", 700), poz(3, "A", 4000),
                                  poz(4, "A", 3000, R::Zaliczka), poz(5, "A", 1000, R::Zaliczka)};
  // Two A goods (6000 + 4000) and two A advances (3000 + 1000) collapse into one named line of
  // 6000, and the B line becomes number 2.
  RozliczZaliczki(p, kZaliczkiOdejmij);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].nazwa, "ROZLICZENIE ZALICZKI W STAWCE VAT");
  EXPECT_EQ(p[0].wartosc, 6000);
  EXPECT_EQ(p[0].cena, 6000);
  EXPECT_EQ(p[0].nr, 1);
  EXPECT_EQ(p[1].Vat, "B");
  EXPECT_EQ(p[1].nr, 2);
}

TEST(RozliczZaliczki, Mode1KeepsTheAdvanceWithTheGoodsNameAndMode2ChangesNothing) {
  std::vector<TPozycjaParagonu> p{poz(1, "A", 10000, R::Pozycja, "Pobyt"),
                                  poz(2, "A", 3000, R::Zaliczka, "Zal")};
  auto q = p;
  // In mode 1 the advance line stays and takes the goods' name, and the goods keep their value; in
  // mode 2 nothing changes.
  RozliczZaliczki(p, kZaliczkiNovitus);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].nazwa, "Pobyt");
  EXPECT_EQ(p[0].wartosc, 10000);
  RozliczZaliczki(q, kZaliczkiDrukarka);
  EXPECT_EQ(q[1].nazwa, "Zal");
}

TEST(Stawki, ClassesOfRateTexts) {
  const std::pair<const char*, int> przypadki[] = {
      {"23", 10}, {" 22 ", 9}, {"25", 0}, {"2", 0},  {"0", 4},  {"3", 5}, {"5", 6}, {"7", 7},
      {"8", 8},   {"zw", 3},   {"ZW", 3}, {"np", 2}, {"vm", 1}, {"", 0},  {"x", 0},
  };
  // Texts are trimmed and letters compared without case; unlisted rates and unreadable texts give
  // class 0.
  for (const auto& [tekst, klasa] : przypadki) EXPECT_EQ(KlasaStawkiVat(tekst), klasa) << tekst;
}

TEST(Formaty, AmountsQuantitiesAndAddresses) {
  EXPECT_EQ(format::ilosc(1.5L, ','), "1,5");
  EXPECT_EQ(format::ilosc(2, '.'), "2");
  // Quantities keep at most four decimals, rounded, with trailing zeros dropped.
  EXPECT_EQ(format::ilosc(0.12345L, '.'), "0.1235");
  EXPECT_EQ(format::ilosc(10, '.'), "10");
  // Amounts are in hundredths; kwotaNieujemna shows a negative as 0.00.
  EXPECT_EQ(format::kwota(5), "0.05");
  EXPECT_EQ(format::kwota(-150), "-1.50");
  EXPECT_EQ(format::kwotaNieujemna(-150), "0.00");
  EXPECT_EQ(format::waluta(1234.5L), QStringLiteral("1 234,50 zł"));
  // With length 5 only 'a b  ' is expected. Tab, CR and LF each become a space, and the text is
  // cut to the width.
  EXPECT_EQ(format::pole(QStringLiteral("a\tb\r\nżó"), 5), QByteArray("a b  \xBF", 5));
  EXPECT_EQ(AdresIPNaLiczbe("192.168.1.10"), static_cast<std::int32_t>(0xC0A8010A));
  // Each part is one byte: 'x' gives 0, and 300 keeps only its low byte, 44 (0x2C).
  EXPECT_EQ(AdresIPNaLiczbe("10.x.300.1"), 0x0A002C01);
  EXPECT_EQ(InicjalyOperatora(QStringLiteral(" Jan Nowak ")), "JN");
  EXPECT_EQ(InicjalyOperatora(QStringLiteral("Admin")), "A");
  // One initial per word; an empty name gives X.
  EXPECT_EQ(InicjalyOperatora(QString()), "X");
}

}  // namespace
}  // namespace vardum::fiscal
