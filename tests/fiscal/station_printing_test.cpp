// Building a receipt from a stored document: goods, discounts, deposits,
// payments, settled advances and the refusals of a missing rate letter or
// payments that differ from the lines.
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::fiscal {
namespace {

using R = TPozycjaRodzaj;

// A stored document served from memory.
struct Dokument : IZrodloDokumentow {
  // Each list and the header are handed back exactly as the test set them; the document id and
  // letter passed in are ignored.
  std::vector<TWierszPozycji> poz;
  std::vector<TWierszPozycji> zal;
  std::vector<TWierszKaucji> kau;
  std::optional<TWierszNaglowka> nag;
  QString tabelaKaucji;
  std::vector<TWierszPozycji> pozycje(QChar, int) override { return poz; }
  std::vector<TWierszPozycji> zaliczki(int) override { return zal; }
  // Records which table the builder asked for, so a test can check that a sales document uses
  // DET_NAG and a deposit return uses KAUCJE_NAG.
  std::vector<TWierszKaucji> kaucje(const QString& tabela, int) override {
    tabelaKaucji = tabela;
    return kau;
  }
  std::optional<TWierszNaglowka> naglowek(QChar, int) override { return nag; }
  // The padded number lets the tests check that the builder trims it: the expected header number
  // is "KA-7/2024".
  std::optional<QString> numerZwrotuKaucji(int) override { return QStringLiteral(" 7/2024 "); }
  std::optional<TDokumentWZ> dokumentWZ(int) override { return std::nullopt; }
};

struct BudowaTest : ::testing::Test {
  QTemporaryDir dir;
  Dokument d;
  std::vector<TPozycjaParagonu> p;
  TNaglowekParagonu n;
  QString tekst;
  // The environment variable is set before the store is built so that the store writes into the
  // temporary folder. Only rates 23 and 8 get letters (A and B), so "zw" and "5" stay unmapped.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setenv("VARDUM_CONFIG_DIR", dir.path().toUtf8().constData(), 1);
    platform::SettingsStore s;
    s.writeString(kSekcjaDrukarki, "Stawka23_1", "A");
    s.writeString(kSekcjaDrukarki, "Stawka8_1", "B");
  }
  // Unsetting it keeps later tests from reading this test's temporary folder.
  void TearDown() override { unsetenv("VARDUM_CONFIG_DIR"); }
  TWynikBudowy buduj(char rodzaj) { return ZbudujParagon(d, 1, QLatin1Char(rodzaj), 5, p, n, tekst); }
};

TEST_F(BudowaTest, SalesDocumentWithDiscountDepositsAndPayments) {
  // Worked numbers: 8.50 less 10 % is 7.65, and two of them make 15.30. 3.33 × 0.5 is 1.665, which
  // rounds to 1.67. The goods total 16.97. Deposits add 2 × 0.50 taken and take off 1 × 0.50
  // returned, so the payments come to 16.97 + 0.50 = 17.47, the goods plus the net deposit.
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
  // The deposit lines are numbered on their own from 1, not after the goods.
  EXPECT_EQ(p[2].rodzaj, R::KaucjaPobranie);
  EXPECT_EQ(p[2].nr, 1);
  EXPECT_EQ(p[3].rodzaj, R::KaucjaZwrot);
  EXPECT_EQ(p[3].nr, 2);
  EXPECT_EQ(d.tabelaKaucji, "DET_NAG");
  // The stored number " 15 " is trimmed and given the prefix of a sales document.
  EXPECT_EQ(n.nr, "DT-15");
  EXPECT_EQ(n.total, 1697);
  EXPECT_EQ(n.kaucje_pobranie, 100);
  EXPECT_EQ(n.kaucje_zwrot, 50);
  EXPECT_EQ(n.gotowka, 1697);
}

TEST_F(BudowaTest, MissingRateLetterAndAmountMismatch) {
  d.poz = {{"Chleb", 5, "zw", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  // A rate that is not a number appears in the message as it stands.
  EXPECT_EQ(tekst, "Nie zdefinowano stawki VAT zw w konfiguracji drukarki.");
  d.poz = {{"Chleb", 5, "5", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  // A numeric rate appears in the message with a percent sign.
  EXPECT_EQ(tekst, "Nie zdefinowano stawki VAT 5% w konfiguracji drukarki.");
  // The rate now maps to a letter, but with no header set the payments do not match the 5.00 line.
  d.poz = {{"Chleb", 5, "23", 0, 1, "szt."}};
  EXPECT_EQ(buduj('P'), TWynikBudowy::Blad);
  EXPECT_EQ(tekst, QStringLiteral("Kwota płatności niezgodna z sumą kwot pozycji."));
}

// A document with no lines and no deposits is reported as having nothing to print.
TEST_F(BudowaTest, EmptyDocumentPrintsNothingAndDepositReturnPaysCash) {
  EXPECT_EQ(buduj('P'), TWynikBudowy::NicDoDruku);
  // Two deposits of 0.30 are returned and none are taken. That is 0.60 paid out, so the cash comes
  // out negative.
  d.kau = {{"2", 0.3L, 0, 2}};
  ASSERT_EQ(buduj('N'), TWynikBudowy::Drukuj);
  EXPECT_EQ(d.tabelaKaucji, "KAUCJE_NAG");
  EXPECT_EQ(n.nr, "KA-7/2024");
  EXPECT_EQ(n.gotowka, -60);
  EXPECT_EQ(n.kaucje_zwrot, 60);
}

TEST_F(BudowaTest, InvoiceAdvancesReduceTheTotal) {
  d.poz = {{"Pobyt", 100, "23", 0, 1, "szt."}};
  // The advance already paid is taken off the invoice: 100.00 − 30.00 gives a total of 7000, which
  // matches the 70.00 transfer.
  d.zal = {{"Zaliczka", 30, "23", 0, 1, "szt."}};
  TWierszNaglowka h;
  h.NUMER = "3/2024";
  h.KWOTA_PRZELEW = 70;
  d.nag = h;
  ASSERT_EQ(buduj('F'), TWynikBudowy::Drukuj);
  EXPECT_EQ(n.nr, "FV-3/2024");
  EXPECT_EQ(n.total, 7000);
  ASSERT_EQ(p.size(), 2u);
  // The settled advance follows the goods as their own line, numbered 2.
  EXPECT_EQ(p[1].rodzaj, R::Zaliczka);
  EXPECT_EQ(p[1].nr, 2);
}

}  // namespace
}  // namespace vardum::fiscal
