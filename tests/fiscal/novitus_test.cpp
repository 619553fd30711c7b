// Novitus: exact frames of the reference receipts, the model classes and
// their advances, faults with the cancel rule, reports, the drawer and the
// non-fiscal confirmations.
#include "fiscal/novitus_driver.h"
#include "tests/fiscal/elzab_novitus_fixture.h"

#include <gtest/gtest.h>

namespace vardum::fiscal {
namespace {

using namespace test;
using sim::Usterka;

// A station whose driver talks to the Novitus simulator for the given model through transport t,
// framed with the thermal start, stop and checksum.
struct NovitusStanowisko : Stanowisko<TDrukarkaFiskalnaNovitus> {
  explicit NovitusStanowisko(const QString& model = QString()) : Stanowisko(sim::utworzNovitus(model)) {
    ustawRamki(*t, &framing::appendThermalCrc);
  }
};

TEST(Novitus, ReferenceReceiptFramesAreExact) {
  NovitusStanowisko s;
  Paragon p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  // The exact payloads in order: two opening commands, the buyer NIP, each goods and deposit line,
  // one line per payment form, and the closing command with the operator and the receipt number.
  const std::vector<QByteArray> oczekiwane{
      "#v",
      "0$h",
      "100;1$zPL1234567890123456\r",
      "1$lKawa[23]\r2\rA/8.50/17.00/",
      "2$l" + cp(kDlugaNazwa.left(34)) + "[8]\r0.5\rB/19.99/10.00/",
      "6$l3\r2\rP/0.50/1.00/",
      "10$l4\r1\rP/0.30/0.30/",
      "1;0$b20.70/\r",
      "1;1$b7.00/\r",
      "1;0;1;0$eJK\r#vardum:DT15-A\r0/27.00/",
  };
  EXPECT_EQ(s.sim->payloady, oczekiwane);
  ASSERT_EQ(s.sim->paragony.size(), 1u);
  // The receipt is recorded under the number the driver put after "#vardum:" in the closing
  // command.
  EXPECT_EQ(s.sim->paragony[0].numer, "DT15-A");
}

// The first block prints a receipt with every payment form; the second prints one holding only
// returned deposits.
TEST(Novitus, EveryPaymentFormAndReturnedDepositsOnly) {
  {
    NovitusStanowisko s;
    ParagonWszystkiePlatnosci p;
    ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
    // Each payment form is sent as its own "$b" line; the forms numbered 4 also carry a form name.
    const std::vector<QByteArray> oczekiwane{
        "#v",
        "0$h",
        cp(QStringLiteral("1$lMasaż[5]\r1.125\rC/100.00/112.50/")),
        "1;0$b10.00/\r",
        "1;1$b20.00/\r",
        cp(QStringLiteral("1;4$b30.00/KARTA PRZEDPŁ.\r")),
        "1;4$b12.50/INNA\r",
        "1;8$b40.00/\r",
        "1;0;1;0$eJK\r#vardum:DT7\r0/112.50/",
    };
    EXPECT_EQ(s.sim->payloady, oczekiwane);
  }
  {
    NovitusStanowisko s;
    ParagonZwrotKaucji p;
    ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
    // A receipt with only a returned deposit sends the single P line and closes with a total of
    // 0.00, with no payment line.
    EXPECT_EQ(s.sim->payloady, (std::vector<QByteArray>{"#v", "0$h", "10$l4\r2\rP/0.30/0.60/",
                                                        "1;0;1;0$eJK\r#vardum:KA3\r0/0.00/"}));
    EXPECT_EQ(s.sim->paragony.size(), 1u);
  }
}

// Klasa maps a model string to an advance mode and a name length, and the 61-character name is cut
// to that length. With kZaliczkiOdejmij, the 100.00 line and the 30.00 advance go out as one line
// of 70.00. With kZaliczkiNovitus, the full 100.00 line is followed by an "@z" line of
// 30.00/70.00.
TEST(Novitus, ModelClassesDecideAdvancesAndNameLength) {
  const QString nazwa = QStringLiteral("Pakiet zabiegowy: masaż, kąpiel solankowa, inhalacje i sauna");  // 61
  struct Przypadek {
    const char* model;
    int tryb;
    int dlugosc;
    std::vector<QByteArray> linie;  // after "#v" and "0$h", before the payment
  };
  const Przypadek przypadki[] = {
      {"NOVITUS DEON E/1.02", kZaliczkiOdejmij, 34, {"1$l" + cp(nazwa.left(34)) + "[23]\r1\rA/70.00/70.00/"}},
      {"Novitus HD Online/2.00",
       kZaliczkiNovitus,
       34,
       {"1$l" + cp(nazwa.left(34)) + "[23]\r1\rA/100.00/100.00/",
        "1;@z" + cp(nazwa.left(34)) + "[23]\rA\r30.00/70.00/"}},
      {"NOVITUS POINT/1.00",
       kZaliczkiNovitus,
       54,
       {"1$l" + cp(nazwa.left(54)) + "[23]\r1\rA/100.00/100.00/",
        "1;@z" + cp(nazwa.left(54)) + "[23]\rA\r30.00/70.00/"}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.model);
    const auto k = TDrukarkaFiskalnaNovitus::Klasa(QString::fromLatin1(c.model));
    EXPECT_EQ(k.trybZaliczek, c.tryb);
    EXPECT_EQ(k.dlugoscNazwy, c.dlugosc);
    NovitusStanowisko s(QString::fromLatin1(c.model));
    std::vector<TPozycjaParagonu> l{
        linia(1, nazwa, 10000, 1, 10000, QStringLiteral("A"), QStringLiteral("23")),
        linia(2, QStringLiteral("Zaliczka FV-1"), 3000, 1, 3000, QStringLiteral("A"), QStringLiteral("23"),
              R::Zaliczka)};
    TNaglowekParagonu n;
    n.nr = QStringLiteral("FV-9");
    n.gotowka = 7000;
    n.total = 7000;
    ASSERT_TRUE(s.d.DrukujParagon(l, n)) << s.pierwszy().toStdString();
    std::vector<QByteArray> oczekiwane{"#v", "0$h"};
    oczekiwane.insert(oczekiwane.end(), c.linie.begin(), c.linie.end());
    oczekiwane.push_back("1;0$b70.00/\r");
    // The header number "FV-9" appears as "FV9" after "#vardum:", with the hyphen dropped.
    oczekiwane.push_back("1;0;1;0$eJK\r#vardum:FV9\r0/70.00/");
    EXPECT_EQ(s.sim->payloady, oczekiwane);
    EXPECT_EQ(s.sim->paragony.size(), 1u);
  }
  // More model strings that each have to map to the mode that subtracts advances.
  for (const char* m : {"HD E/1", "HDE/1", "VIVO", "VENTO", "WIKING", "VEGA", "QUARTO", "DELIO", "DEONE/"}) {
    EXPECT_EQ(TDrukarkaFiskalnaNovitus::Klasa(QString::fromLatin1(m)).trybZaliczek, kZaliczkiOdejmij) << m;
  }
  EXPECT_EQ(TDrukarkaFiskalnaNovitus::Klasa(QStringLiteral("hd ii online/1")).dlugoscNazwy, 34);
}

// The deposit line comes first, so the goods line is sent as "2$l", by its position. The error
// message, however, names nr 7.
TEST(Novitus, GoodsLinesAreNumberedByTheirPosition) {
  NovitusStanowisko s;
  std::vector<TPozycjaParagonu> l{
      kaucja(1, QStringLiteral("3"), 50, 1, R::KaucjaPobranie),
      linia(7, QStringLiteral("Kawa"), 850, 1, 850, QString(), QStringLiteral("23"))};
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-2");
  n.gotowka = 900;
  // The cash of 900 is the goods total of 850 plus the 50 deposit.
  n.total = 850;
  n.kaucje_pobranie = 50;
  s.sim->ustawUsterke({Usterka::Rodzaj::KodBledu, 18, "$l"});  // letter A is sent for an empty one; refuse it
  EXPECT_FALSE(s.d.DrukujParagon(l, n));
  EXPECT_EQ(s.sim->payloady.at(2), "2$lKawa[23]\r1\rA/8.50/8.50/");
  EXPECT_EQ(s.pierwszy(),
            QStringLiteral("Błąd 7 linii paragonu: (kod błędu: 18)\r\nNieprawidłowa stawka PTU towaru"));
}

// For each fault the test checks the single message and whether the last write was the cancel
// frame. In these cases, faults after the opening end with a cancel, and faults on the opening
// command itself do not.
TEST(Novitus, FaultsGiveTheMessageAndTheCancelRule) {
  const UsterkaParagonu przypadki[] = {
      {{Usterka::Rodzaj::KodBledu, 1037, "$l"},
       "Błąd 1 linii paragonu: (kod błędu: 1037)\r\nBrak papieru",
       true},
      {{Usterka::Rodzaj::KodBledu, 1098, "$z"},
       "Błąd ustawiania NIP nabywcy: (kod błędu: 1098)\r\nBrak/błędny numer NIP nabywcy",
       true},
      {{Usterka::Rodzaj::Cisza, 0, "$b"}, "Błąd dodawania formy płatności: (brak odpowiedzi)", true},
      {{Usterka::Rodzaj::PolowaOdpowiedzi, 0, "$l"}, "Błąd 1 linii paragonu: (brak odpowiedzi)", true},
      {{Usterka::Rodzaj::KodBledu, 16, "$h"},
       "Błąd otwarcia paragonu: (kod błędu: 16)\r\nNieprawidłowa nazwa towaru",
       false},
      {{Usterka::Rodzaj::Rozlaczenie, 0, "$h"}, "Błąd otwarcia paragonu: (brak odpowiedzi)", false},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.komunikat);
    NovitusStanowisko st;
    st.sim->ustawUsterke(c.u);
    Paragon p;
    EXPECT_FALSE(st.d.DrukujParagon(p.pozycje, p.n));
    ASSERT_EQ(st.komunikaty.size(), 1u);
    EXPECT_EQ(st.komunikaty[0], QString::fromUtf8(c.komunikat));
    // This compares the last raw write on the transport with a framed "0$e".
    const bool anulowanie =
        st.t->zapisy.back() == framing::buildFrame(framing::thermalStart(), "0$e", &framing::appendThermalCrc,
                                                   framing::thermalStop());
    EXPECT_EQ(anulowanie, c.anulowanie);
    // No fault case leaves a completed receipt.
    EXPECT_TRUE(st.sim->paragony.empty());
  }
}

TEST(Novitus, ReportsClockAndDrawer) {
  NovitusStanowisko s;
  // The long operator name shows truncation in the shift report below.
  s.d.op = QStringLiteral("Kasjerka zmiany porannej o bardzo długim nazwisku");
  EXPECT_TRUE(s.d.SynchronizujCzas(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))));
  EXPECT_TRUE(s.d.RaportMiesieczny(QDate(2024, 2, 1), QLatin1Char('T')));
  EXPECT_TRUE(s.d.RaportZmianowy(QLatin1Char('N'), QStringLiteral("zmiana 1 rano")));
  EXPECT_TRUE(s.d.RaportDobowy(QDate(2024, 3, 5)));
  EXPECT_TRUE(s.d.OtworzKasetke());
  // The clock 2024-03-05 07:08:09 becomes "24;3;5;7;8;9", a two-digit year with unpadded parts. In
  // the shift report, "zmiana 1 rano" is cut to "zmiana 1" (8 characters) and the operator to its
  // first 32 characters.
  EXPECT_EQ(s.sim->payloady, (std::vector<QByteArray>{"24;3;5;7;8;9$c", "24;2;1;24;2;1;7#o",
                                                      "23#kzmiana 1\rKasjerka zmiany porannej o bardz\r",
                                                      "1;24;3;5#r", "1$d"}));
  // The drawer command goes out wrapped in the same start and stop strings but with no checksum
  // added.
  EXPECT_EQ(s.t->zapisy.back(), QByteArray("\x1bP1$d\x1b\\"));
  EXPECT_EQ(s.sim->szuflada, 1);
  // After these calls the transport's limit is 10000 ms.
  EXPECT_EQ(s.t->TimeOut(), 10000u);
}

// Only the first row is printed, so the second row, marked "N", is skipped. The payment line shows
// 2 x 8,50 zł = 17,00 zł, formatted with a decimal comma.
TEST(Novitus, ConfirmationsAndTheEndAfterAFailedStart) {
  NovitusStanowisko s;
  std::vector<TPotwierdzenieWiersz> w(2);
  w[0].nazwa = QStringLiteral("Kawa");
  w[0].cena = 8.5L;
  w[0].ilosc = 2;
  w[0].jm = QStringLiteral("szt.");
  w[1] = w[0];
  w[1].zaznaczony = QStringLiteral("N");
  ASSERT_TRUE(s.d.Potwierdzenie(w, QStringLiteral("JK"), QStringLiteral("Jan Nowak"), QStringLiteral("12"),
                                QString()));
  const auto L = [](const QString& t) { return TDrukarkaFiskalnaNovitus::LiniaWydruku(cp(t)); };
  const std::vector<QByteArray> oczekiwane{
      TDrukarkaFiskalnaNovitus::kStartWydruku,
      L(QStringLiteral("Klient Jan Nowak  Pokój: 12")),
      L(QStringLiteral("Operator JK")),
      L(QStringLiteral("Nazwa Kawa")),
      L(QStringLiteral("Ilość 2 szt. x 8,50 zł = 17,00 zł")),
      TDrukarkaFiskalnaNovitus::kLinia255,
      L(QStringLiteral("Płatność 17,00 zł")),
      L(QStringLiteral("Podpis Jan Nowak")),
      TDrukarkaFiskalnaNovitus::kLinia255,
      TDrukarkaFiskalnaNovitus::kLinia254,
      TDrukarkaFiskalnaNovitus::kKoniecWydruku,
  };
  EXPECT_EQ(s.sim->payloady, oczekiwane);
  EXPECT_EQ(s.sim->wydrukiNiefiskalne.size(), 1);

  NovitusStanowisko st;
  st.sim->ustawUsterke({Usterka::Rodzaj::KodBledu, 82, "$w"});
  EXPECT_FALSE(st.d.PotwierdzenieKomercja(QStringLiteral("JK"), QStringLiteral("Jan"),
                                          QStringLiteral("Masaż"), QStringLiteral("2024-03-05"),
                                          QStringLiteral("10:00")));
  EXPECT_EQ(st.pierwszy(), QStringLiteral("Błąd wydruku: (kod błędu: 82)\r\nNiedozwolony rozkaz"));
  // Only two frames are written: the refused start and the closing "1;200;0;0$w", so a failed
  // start still ends the printout.
  EXPECT_EQ(st.t->zapisy.size(), 2u);
  EXPECT_EQ(st.t->zapisy.back(), framing::buildFrame(framing::thermalStart(), "1;200;0;0$w",
                                                     &framing::appendThermalCrc, framing::thermalStop()));

  NovitusStanowisko sp;
  ASSERT_TRUE(sp.d.PotwierdzeniePosilki(QStringLiteral("JK"), QStringLiteral("Obiad"),
                                        QStringLiteral("lekkostrawna"), QStringLiteral("2024-03-05"),
                                        QStringLiteral("13:00"), QStringLiteral("1234567890123456789")));
  EXPECT_EQ(sp.sim->payloady.at(4), L(QStringLiteral("Data 2024-03-05 Godzina 13:00")));
  // The 19-digit code is cut to its first 15 digits, "123456789012345".
  EXPECT_EQ(sp.sim->payloady.at(8), "200;252;0;0;0;0;0$w123456789012345\r");
}

}  // namespace
}  // namespace vardum::fiscal
