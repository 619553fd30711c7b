// The receipt model: advance settlement, VAT classes, number formats and
// building a receipt from a stored document.
#include "fiscal/fiscal_printer.h"
#include "fiscal/formats.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::fiscal {
namespace {

using R = TPozycjaRodzaj;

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
  for (const auto& [tekst, klasa] : przypadki) EXPECT_EQ(KlasaStawkiVat(tekst), klasa) << tekst;
}

TEST(Formaty, AmountsQuantitiesAndAddresses) {
  EXPECT_EQ(format::ilosc(1.5L, ','), "1,5");
  EXPECT_EQ(format::ilosc(2, '.'), "2");
  EXPECT_EQ(format::ilosc(0.12345L, '.'), "0.1235");
  EXPECT_EQ(format::ilosc(10, '.'), "10");
  EXPECT_EQ(format::kwota(5), "0.05");
  EXPECT_EQ(format::kwota(-150), "-1.50");
  EXPECT_EQ(format::kwotaNieujemna(-150), "0.00");
  EXPECT_EQ(format::waluta(1234.5L), QStringLiteral("1 234,50 zł"));
  EXPECT_EQ(format::pole(QStringLiteral("a\tb\r\nżó"), 5), QByteArray("a b  \xBF", 5));
  EXPECT_EQ(AdresIPNaLiczbe("192.168.1.10"), static_cast<std::int32_t>(0xC0A8010A));
  EXPECT_EQ(AdresIPNaLiczbe("10.x.300.1"), 0x0A002C01);
  EXPECT_EQ(InicjalyOperatora(QStringLiteral(" Jan Nowak ")), "JN");
  EXPECT_EQ(InicjalyOperatora(QStringLiteral("Admin")), "A");
  EXPECT_EQ(InicjalyOperatora(QString()), "X");
}

// A stored document served from memory.
struct Dokument : IZrodloDokumentow {
  std::vector<TWierszPozycji> poz;
  std::vector<TWierszPozycji> zal;
  std::vector<TWierszKaucji> kau;
  std::optional<TWierszNaglowka> nag;
  QString tabelaKaucji;
  std::vector<TWierszPozycji> pozycje(QChar, int) override { return poz; }
  std::vector<TWierszPozycji> zaliczki(int) override { return zal; }
  std::vector<TWierszKaucji> kaucje(const QString& tabela, int) override {
    tabelaKaucji = tabela;
    return kau;
  }
  std::optional<TWierszNaglowka> naglowek(QChar, int) override { return nag; }
  std::optional<QString> numerZwrotuKaucji(int) override { return QStringLiteral(" 7/2024 "); }
  std::optional<TDokumentWZ> dokumentWZ(int) override { return std::nullopt; }
};

struct BudowaTest : ::testing::Test {
  QTemporaryDir dir;
  Dokument d;
  std::vector<TPozycjaParagonu> p;
  TNaglowekParagonu n;
  QString tekst;
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setenv("VARDUM_CONFIG_DIR", dir.path().toUtf8().constData(), 1);
    platform::SettingsStore s;
    s.writeString(kSekcjaDrukarki, "Stawka23_1", "A");
    s.writeString(kSekcjaDrukarki, "Stawka8_1", "B");
  }
  void TearDown() override { unsetenv("VARDUM_CONFIG_DIR"); }
  TWynikBudowy buduj(char rodzaj) { return ZbudujParagon(d, 1, QLatin1Char(rodzaj), 5, p, n, tekst); }
};

TEST_F(BudowaTest, SalesDocumentWithDiscountDepositsAndPayments) {
  d.poz = {{"Kawa", 8.5L, "23", 10, 2, "szt."}, {"Woda", 3.33L, "8", 0, 0.5L, "l"}};
  d.kau = {{"3", 0.5L, 2, 1}};
  TWierszNaglowka h;
  h.NUMER = " 15 ";
  h.KWOTA_GOTOWKA = 16.97L;
  h.KWOTA_KARTA = 0.5L;
  h.NIP = "1234567890";
  d.nag = h;
  ASSERT_EQ(buduj('P'), TWynikBudowy::Drukuj) << tekst.toStdString();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].cena, 765);  // 850 minus 10 % (85)
  EXPECT_EQ(p[0].wartosc, 1530);
  EXPECT_EQ(p[0].Vat, "A");
  EXPECT_EQ(p[1].wartosc, 167);  // 333 x 0.5 = 166.5 rounds up
  EXPECT_EQ(p[1].nr, 2);
  EXPECT_EQ(p[2].rodzaj, R::KaucjaPobranie);
  EXPECT_EQ(p[2].nr, 1);
  EXPECT_EQ(p[3].rodzaj, R::KaucjaZwrot);
  EXPECT_EQ(p[3].nr, 2);
  EXPECT_EQ(d.tabelaKaucji, "DET_NAG");
  EXPECT_EQ(n.nr, "DT-15");
  EXPECT_EQ(n.total, 1697);
  EXPECT_EQ(n.kaucje_pobranie, 100);
  EXPECT_EQ(n.kaucje_zwrot, 50);
  EXPECT_EQ(n.gotowka, 1697);
}

TEST_F(BudowaTest, MissingRateLetterAndAmountMismatch) {
  d.poz = {{"Chleb", 5, "zw", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  EXPECT_EQ(tekst, "Nie zdefinowano stawki VAT zw w konfiguracji drukarki.");
  d.poz = {{"Chleb", 5, "5", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  EXPECT_EQ(tekst, "Nie zdefinowano stawki VAT 5% w konfiguracji drukarki.");
  d.poz = {{"Chleb", 5, "23", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  EXPECT_EQ(tekst, QStringLiteral("Kwota płatności niezgodna z sumą kwot pozycji."));
}

TEST_F(BudowaTest, EmptyDocumentPrintsNothingAndDepositReturnPaysCash) {
  EXPECT_EQ(buduj('P'), TWynikBudowy::NicDoDruku);
  d.kau = {{"2", 0.3L, 0, 2}};
  ASSERT_EQ(buduj('N'), TWynikBudowy::Drukuj);
  EXPECT_EQ(d.tabelaKaucji, "KAUCJE_NAG");
  EXPECT_EQ(n.nr, "KA-7/2024");
  EXPECT_EQ(n.gotowka, -60);
  EXPECT_EQ(n.kaucje_zwrot, 60);
}

TEST_F(BudowaTest, InvoiceAdvancesReduceTheTotal) {
  d.poz = {{"Pobyt", 100, "23", 0, 1, "szt."}};
  d.zal = {{"Zaliczka", 30, "23", 0, 1, "szt."}};
  TWierszNaglowka h;
  h.NUMER = "3/2024";
  h.KWOTA_PRZELEW = 70;
  d.nag = h;
  ASSERT_EQ(buduj('F'), TWynikBudowy::Drukuj);
  EXPECT_EQ(n.nr, "FV-3/2024");
  EXPECT_EQ(n.total, 7000);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].rodzaj, R::Zaliczka);
  EXPECT_EQ(p[1].nr, 2);
}

}  // namespace
}  // namespace vardum::fiscal
