// Rules of the shared operations that need no database.
#include "db/print_history.h"
#include "db/shared_ops.h"
#include "db/table_transfer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace vardum::db {
namespace {

TEST(IssueNoteTotals, RowByRowWithMoneyRounding) {
  struct Case {
    Value cena, vat, rabat, ilosc;
    long double brutto, vat_, netto;
  };
  // Tax is taken out of the gross at the rate: 10 x 3 less 10% rabat is 27.00, 27 x 23/123 = 5.049
  // rounds to 5.05, and netto is 21.95. A rate text is trimmed, so ' 8 ' gives 8.13 x 8/108 =
  // 0.60. 'zw' and 'np' carry no tax, 3.335 rounds to 3.34 before the tax, and a negative price
  // gives negative tax.
  const Case cases[] = {
      {Value(10.0L), Value("23"), Value(10.0L), Value(3.0L), 27.00L, 5.05L, 21.95L},
      {Value(10.0L), Value("zw"), Value(0.0L), Value(1.0L), 10.00L, 0, 10.00L},
      {Value(10.0L), Value("np"), Value(), Value(), 10.00L, 0, 10.00L},  // quantity 1 when unreadable
      {Value(), Value("23"), Value(), Value(2.0L), 0, 0, 0},             // price 0 when unreadable
      {Value(8.13L), Value(" 8 "), Value(), Value(1.0L), 8.13L, 0.60L, 7.53L},
      {Value(3.335L), Value("5"), Value(0.0L), Value(1.0L), 3.34L, 0.16L, 3.18L},
      {Value(-10.0L), Value("23"), Value(0.0L), Value(1.0L), -10.00L, -1.87L, -8.13L},
  };
  for (const Case& c : cases) {
    SumyWz s;
    s.dodaj(c.cena, c.vat, c.rabat, c.ilosc);
    EXPECT_EQ(s.brutto, c.brutto) << c.cena.toString() << " " << c.vat.toString();
    EXPECT_EQ(s.vat, c.vat_) << c.cena.toString() << " " << c.vat.toString();
    EXPECT_EQ(s.netto(), c.netto) << c.cena.toString() << " " << c.vat.toString();
  }
}

TEST(IssueNoteTotals, SumsRoundAfterEveryRow) {
  SumyWz s;
  s.dodaj(Value(1.11L), Value("23"), Value(0.0L), Value(1.0L));  // tax 0.21
  s.dodaj(Value(1.11L), Value("23"), Value(0.0L), Value(1.0L));
  // Each row adds its rounded values, so two rows give exactly 2.22 and 0.42.
  EXPECT_EQ(s.brutto, 2.22L);
  EXPECT_EQ(s.vat, 0.42L);
}

class Odtwarzacz : public SoundPlayer {
 public:
  std::vector<std::string> grane;
  void graj(const std::string& plik) override { grane.push_back(plik); }
};

TEST(Sound, PlaysOnlyFilesThatExist) {
  QTemporaryDir dir;
  const std::string plik = dir.filePath("dzwonek.wav").toStdString();
  std::ofstream(plik) << "RIFF";
  Odtwarzacz o;
  // Only the existing file is played; a missing file, a directory and an empty path are skipped.
  graj_dzwiek(o, plik);
  graj_dzwiek(o, dir.filePath("brak.wav").toStdString());
  graj_dzwiek(o, dir.path().toStdString());
  graj_dzwiek(o, "");
  EXPECT_EQ(o.grane, std::vector<std::string>{plik});
  // The base player is used as is; the test only needs the call to return.
  SoundPlayer cichy;
  graj_dzwiek(cichy, plik);
}

TEST(PrintHistoryText, VersionNumber) {
  // 3.0.140 gives 30140. In 3.12.1500 the parts after 3 give no more than 39999, which stays below
  // 4's 40000.
  EXPECT_EQ(numerWersji("3.0.140"), 30140);
  EXPECT_EQ(numerWersji("3.12.1500"), 39999);
  EXPECT_EQ(numerWersji("4"), 40000);
}

TEST(PrintHistoryText, ExportKinds) {
  using Z = ZrodloEksportu;
  struct Case {
    bool pdf, signed_;
    Z from;
    char kind;
  };
  // Both non-PDF cases give 'E'. For a PDF the source picks the letter, upper case when signed;
  // Inne gives 'E' unsigned but 'X' signed.
  const Case cases[] = {
      {false, false, Z::PodgladPoczta, 'E'}, {false, true, Z::Inne, 'E'},
      {true, false, Z::PodgladPoczta, 'm'},  {true, false, Z::PodgladPdf, 'x'},
      {true, false, Z::Inne, 'E'},           {true, true, Z::PodgladPoczta, 'M'},
      {true, true, Z::PodgladPdf, 'X'},      {true, true, Z::Inne, 'X'},
  };
  for (const Case& c : cases) EXPECT_EQ(rodzajEksportu(c.pdf, c.signed_, c.from), c.kind);
}

TEST(PrintHistoryText, ParametersHoldOnlyNonEmptyValues) {
  util::TWydruk p;
  // An empty set gives a self-closed P element.
  EXPECT_EQ(parametryWydrukuXml(p, 1), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P/>\n");
  p.id_tabeli = 12;
  p.podglad = true;
  // Colour 0 is left out, so only K1 and K3 appear. The & in the text is escaped, true becomes T,
  // and both date-times keep only the date.
  p.kolory = {1, 0, 3};
  p.tlo = "Nowak & Syn";
  p.pytanie = "PR";
  p.tytul = "BAR1";
  p.dt1 = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  p.dt2 = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59));
  p.obiekt = 4;
  p.exp = true;
  p.exp_gdzie = "plik.pdf";
  EXPECT_EQ(parametryWydrukuXml(p, 2),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><F>2</F><I>12</I><P>T</P><K1>1</K1><K3>3</K3>"
            "<L>Nowak &amp; Syn</L><W>PR</W><T>BAR1</T><D1>2024-03-05</D1><D2>2024-03-05</D2><O>4</O><E>T</E>"
            "<G>plik.pdf</G></P>\n");
}

}  // namespace
}  // namespace vardum::db
