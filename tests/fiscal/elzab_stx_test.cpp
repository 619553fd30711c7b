// Elzab STX: exact commands of the reference receipts, command numbering,
// error texts asked from the printer, status words and faults.
#include "fiscal/elzab_stx_driver.h"
#include "fiscal/framing_elzab_stx.h"
#include "tests/fiscal/elzab_novitus_fixture.h"

#include <gtest/gtest.h>

namespace vardum::fiscal {
namespace {

using namespace test;
using sim::Usterka;
namespace stx = framing::elzabstx;

// Writes "a|b^c" as "a" GS "b" RS "c" after the number and FS.
QByteArray k(int numer, const QString& rozkaz) {
  // Example: k(5, "LIT|GAKawa^BA") gives "5", FS, "LIT", GS, "GAKawa", RS, "BA". Every '|' and '^'
  // in the whole text is replaced, including ones inside names.
  QByteArray r = cp(rozkaz);
  r.replace('|', stx::GS).replace('^', stx::RS);
  return QByteArray::number(numer) + stx::FS + r;
}

// Each test gets its own station built on sim::utworzElzabStx(), so command numbers and recorded
// payloads start afresh.
struct ElzabStxTest : ::testing::Test {
  Stanowisko<TDrukarkaFiskalnaElzabSTX> s{sim::utworzElzabStx()};
  // Installs the Elzab STX checksum appender on the transport, so every written frame carries the
  // CRC that the first test checks byte for byte.
  void SetUp() override { ustawRamki(*s.t, &framing::appendElzabStxCrc); }
};

// The status query YSR takes number 1, so the receipt commands continue from 2. Eleven commands
// are sent, so the counter ends at 12.
TEST_F(ElzabStxTest, ReferenceReceiptCommandsAreExactAndNumberedFromTheStatusQuery) {
  ASSERT_TRUE(s.d.SprawdzStatus());
  Paragon p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  // The line values 17,00 (2 × 8,50) and 10,00 (0,5 × 19,99) add up to 27,00. That is the LCL
  // amount and the recorded total of 2700. The long name is sent cut to its first 36 characters.
  const std::vector<QByteArray> oczekiwane{
      k(1, "YSR"),
      k(2, "LOR"),
      k(3, "LNP|OAPL1234567890123456"),
      k(4, "LAL|QAANumer vardum.erp: DT-15-A"),
      k(5, "LIT|GAKawa[23]^BA^C2^D8,50^E17,00"),
      k(6, "LIT|GA" + kDlugaNazwa.left(36) + "[8]^BB^C0,5^D19,99^E10,00"),
      k(7, "LRP|HA2^B0,50^C3"),
      k(8, "LRP|HA1^B0,30^C4^D0"),
      k(9, "LBP|KA1^BGotówka^C20,70"),
      k(10, "LBP|KA2^BKarta^C7,00"),
      k(11, "LCL|RA27,00"),
  };
  // The whole vector is compared, so an extra, missing or reordered command fails the test as well
  // as a changed field.
  EXPECT_EQ(s.sim->payloady, oczekiwane);
  ASSERT_EQ(s.sim->paragony.size(), 1u);
  EXPECT_EQ(s.sim->paragony[0].total, 2700);
  EXPECT_EQ(s.sim->bledneSumy, 0);
  // Holds the number the next command would take: one past the 11 sent.
  EXPECT_EQ(s.d._commandID, 12);
  // CRC-16/ARC as four upper-case hex digits between the payload and ETX.
  EXPECT_EQ(s.t->zapisy[0],
            "\x02" + k(1, "YSR") +
                QByteArray::number(framing::crc16Arc(k(1, "YSR")), 16).toUpper().rightJustified(4, '0') +
                "\x03");
}

// Without a status query first, LOR is number 1. That gives 9 payloads: LOR, LAL, LIT, five LBP
// and LCL.
TEST_F(ElzabStxTest, EveryPaymentFormAndPaymentsCountedAsSent) {
  ParagonWszystkiePlatnosci p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  const auto& w = s.sim->payloady;
  ASSERT_EQ(w.size(), 9u);
  // 1,125 × 100,00 = 112,50, which the five payments 10 + 20 + 30 + 12,50 + 40 cover exactly.
  EXPECT_EQ(w[2], k(3, "LIT|GAMasaż[5]^BC^C1,125^D100,00^E112,50"));
  // The payment numbers KA1..KA5 follow the order the payments are sent in, and each form carries
  // its own name.
  EXPECT_EQ(std::vector<QByteArray>(w.begin() + 3, w.begin() + 8),
            (std::vector<QByteArray>{k(4, "LBP|KA1^BGotówka^C10,00"), k(5, "LBP|KA2^BKarta^C20,00"),
                                     k(6, "LBP|KA3^BK.Przedpł.^C30,00"), k(7, "LBP|KA4^BInna.^C12,50"),
                                     k(8, "LBP|KA5^BPrzelew^C40,00")}));

  // Cash 0 and card 10,00: the card is payment 1.
  Stanowisko<TDrukarkaFiskalnaElzabSTX> st{sim::utworzElzabStx()};
  ustawRamki(*st.t, &framing::appendElzabStxCrc, 0);
  std::vector<TPozycjaParagonu> l{linia(1, QStringLiteral("Kawa"), 1000, 1, 1000, QStringLiteral("A"), "23")};
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-1");
  // Only the card amount is set, so the card is the first payment sent and is numbered KA1, not by
  // its fixed place among the forms.
  n.karta = 1000;
  n.total = 1000;
  ASSERT_TRUE(st.d.DrukujParagon(l, n)) << st.pierwszy().toStdString();
  // Index 3 is the fourth command (LOR, LAL, LIT, then LBP), so it carries number 4.
  EXPECT_EQ(st.sim->payloady.at(3), k(4, "LBP|KA1^BKarta^C10,00"));
}

TEST_F(ElzabStxTest, ReturnedDepositsOnly) {
  ParagonZwrotKaucji p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  // There are no sale lines, only one returned deposit, so no LIT is sent and the close amount is
  // 0,00.
  EXPECT_EQ(s.sim->payloady, (std::vector<QByteArray>{k(1, "LOR"), k(2, "LAL|QAANumer vardum.erp: KA-3"),
                                                      k(3, "LRP|HA2^B0,30^C4^D0"), k(4, "LCL|RA0,00")}));
  EXPECT_EQ(s.sim->paragony.size(), 1u);
}

// GS, RS and FS are the field separators of the protocol. In the name and the document number each
// one becomes a space, so "Ka\x1dwa\x1e\x1c" is sent as "Ka wa  " and "DT\x1d-1" as "DT -1".
TEST_F(ElzabStxTest, ControlBytesInFieldsBecomeSpaces) {
  std::vector<TPozycjaParagonu> l{
      linia(1, QStringLiteral("Ka\x1dwa\x1e\x1c"), 1000, 1, 1000, QStringLiteral("A"), QStringLiteral("23"))};
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT\x1d-1");
  n.gotowka = 1000;
  n.total = 1000;
  ASSERT_TRUE(s.d.DrukujParagon(l, n)) << s.pierwszy().toStdString();
  EXPECT_EQ(s.sim->payloady.at(1), k(2, "LAL|QAANumer vardum.erp: DT -1"));
  EXPECT_EQ(s.sim->payloady.at(2), k(3, "LIT|GAKa wa  [23]^BA^C1^D10,00^E10,00"));
}

// Pairs a fault injected into the simulator with the first message the driver must show for it.
struct StxUsterka {
  Usterka u;
  const char* komunikat;
};

// Error-code faults give the command's label, the error number, CRLF and the printer's text.
// Silence, half an answer and a disconnect give "Brak odpowiedzi!".
TEST(ElzabStxUsterki, FaultsGiveTheMessageAndAlwaysClear) {
  const StxUsterka przypadki[] = {
      {{Usterka::Rodzaj::KodBledu, 7, "LIT"}, "Linia 1 paragonu: Błąd nr 7, \r\nBłędna kwota"},
      {{Usterka::Rodzaj::KodBledu, 6, "LOR"}, "Rozpoczęcie paragonu: Błąd nr 6, \r\nParagon już rozpoczęty"},
      {{Usterka::Rodzaj::Cisza, 0, "LOR"}, "Rozpoczęcie paragonu: Brak odpowiedzi!"},
      {{Usterka::Rodzaj::PolowaOdpowiedzi, 0, "LIT"}, "Linia 1 paragonu: Brak odpowiedzi!"},
      {{Usterka::Rodzaj::KodBledu, 10, "LCL"}, "Zakończenie paragonu: Błąd nr 10, \r\nBłędna suma paragonu"},
      {{Usterka::Rodzaj::Cisza, 0, "LNP"}, "NIP nabywcy: Brak odpowiedzi!"},
      {{Usterka::Rodzaj::KodBledu, 9, "LBP"}, "Formy płatności: Błąd nr 9, \r\nBłędne płatności"},
      {{Usterka::Rodzaj::Rozlaczenie, 0, "LRP"}, "Linia 1 kaucji: Brak odpowiedzi!"},
  };
  // A fresh station per case keeps one fault and its payloads from leaking into the next case.
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.komunikat);
    Stanowisko<TDrukarkaFiskalnaElzabSTX> st{sim::utworzElzabStx()};
    ustawRamki(*st.t, &framing::appendElzabStxCrc);
    st.sim->ustawUsterke(c.u);
    Paragon p;
    EXPECT_FALSE(st.d.DrukujParagon(p.pozycje, p.n));
    EXPECT_EQ(st.pierwszy(), QString::fromUtf8(c.komunikat));
    // After a disconnect the clearing command cannot be written either, so its own send error is
    // the last message.
    if (c.u.rodzaj == Usterka::Rodzaj::Rozlaczenie) {
      EXPECT_EQ(st.komunikaty.back(), QStringLiteral("Czyszczenie kolejki wydruku: Błąd wysyłania rozkazu!"));
    } else {
      ASSERT_FALSE(st.sim->payloady.empty());
      const QByteArray ostatni = st.sim->payloady.back();
      // While the link stays up, the last command sent is LCL with field RB, whichever command
      // failed, including LCL itself.
      EXPECT_TRUE(ostatni.endsWith(QByteArray("LCL") + stx::GS + "RB")) << ostatni.toStdString();
      // Only the fault's message is shown; the clearing command adds none.
      EXPECT_EQ(st.komunikaty.size(), 1u);
    }
    if (c.u.rozkaz != "LCL") {  // the virtual printer refuses the close only after printing
      EXPECT_TRUE(st.sim->paragony.empty());
    }
  }
}

// A scripted transport returns prepared answers in order. Only the message sink is given to
// UstawSrodowisko, so the messages land in `pokazane`.
TEST(ElzabStxOdpowiedzi, WrongNumberUnknownErrorTextAndStatusWords) {
  std::vector<QString> pokazane;
  UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
  const auto odp = [](const QByteArray& p) { return stx::ramkaOdpowiedzi(p); };
  {
    TDrukarkaFiskalnaElzabSTX d;
    auto t = std::make_unique<SkryptTransport>();
    t->setStopStr("\x03");
    // The answer carries number 7 while the daily report was sent as number 1. The mismatch alone
    // fails the call with "Błędna odpowiedź!".
    t->odpowiedzi = {odp("7" + QByteArray(1, stx::FS) + "0")};
    d.UstawTransmisje(std::move(t));
    EXPECT_FALSE(d.RaportDobowy(QDate(2024, 3, 1)));
    EXPECT_EQ(pokazane.at(0), QStringLiteral("Raport dobowy: Błędna odpowiedź!"));
  }
  pokazane.clear();
  {
    // The printer does not know the text: the answer is shown as read.
    TDrukarkaFiskalnaElzabSTX d;
    auto t = std::make_unique<SkryptTransport>();
    auto* tp = t.get();
    t->setStopStr("\x03");
    // The first answer reports error 12. The driver then asks for its text with YER T12 as command
    // 2, and the second answer gives only "3", which is shown unchanged after the number.
    t->odpowiedzi = {odp("1" + QByteArray(1, stx::FS) + "12" + stx::GS + "X"),
                     odp("2" + QByteArray(1, stx::FS) + "3")};
    d.UstawTransmisje(std::move(t));
    EXPECT_FALSE(d.RaportDobowy(QDate(2024, 3, 1)));
    // No ustawRamki is called here, so the written bytes end with ETX and carry no checksum.
    EXPECT_EQ(tp->zapisy.at(1), "2" + QByteArray(1, stx::FS) + "YER" + stx::GS + "T12\x03");
    EXPECT_EQ(pokazane.at(0), QStringLiteral("Raport dobowy: Błąd nr 12, \r\n") +
                                  zUrzadzenia(odp("2" + QByteArray(1, stx::FS) + "3")));
    // Even after asking for the error text, the receipt is cleared with LCL RB as command 3.
    EXPECT_EQ(tp->zapisy.at(2), "3" + QByteArray(1, stx::FS) + "LCL" + stx::GS + "RB\x03");
  }
  // Resetting the environment drops the sink that captures the local `pokazane`, which goes out of
  // scope when the test ends.
  UstawSrodowisko({});

  const QByteArray sa2 = stx::markerSA2();
  // The word is read as eight hex digits after the marker: "0000000A" gives 10, seven digits count
  // as no marker, and 'G' is rejected as non-hex. Text without the exact marker gives BrakMarkera.
  const std::pair<QByteArray, stx::SlowoStatusu::Wynik> slowa[] = {
      {sa2 + "0000000A", stx::SlowoStatusu::Wynik::Ok},
      {sa2 + "0000000", stx::SlowoStatusu::Wynik::BrakMarkera},  // 12 characters from the marker
      {sa2 + "0000G000", stx::SlowoStatusu::Wynik::NieHex},
      {"SA2B00000000", stx::SlowoStatusu::Wynik::BrakMarkera},
  };
  for (const auto& [tekst, wynik] : slowa)
    EXPECT_EQ(stx::slowoStatusu(tekst, sa2).wynik, wynik) << tekst.toStdString();
  EXPECT_EQ(stx::slowoStatusu(sa2 + "0000000A", sa2).wartosc, 10u);

  // The expected codes show that only a leading signed number after FS counts, stopping at the
  // first non-digit. When no digit follows, as with "ABCD" or "zz", the code is 0.
  const std::pair<QByteArray, int> kody[] = {{"\x02"
                                              "5\x1c"
                                              "0ABCD\x03",
                                              0},
                                             {"\x02"
                                              "5\x1c"
                                              "ABCD\x03",
                                              0},
                                             {"\x02"
                                              "5\x1c"
                                              "17\x1dx"
                                              "ABCD\x03",
                                              17},
                                             {"\x02"
                                              "5\x1c"
                                              "zz\x1d"
                                              "ABCD\x03",
                                              0},
                                             {"\x02"
                                              "5\x1c"
                                              "-3ABCD\x03",
                                              -3}};
  for (const auto& [o, kod] : kody) EXPECT_EQ(stx::kodStatusu(o), kod);
}

// Each status fault is injected on YSR in a fresh station. The failed status check must show
// exactly that fault's message first.
TEST(ElzabStxStatus, StatusWordsGiveTheirMessages) {
  const std::pair<Usterka::Rodzaj, const char*> przypadki[] = {
      {Usterka::Rodzaj::BrakPapieru, "Brak papieru drukarki fiskalnej!"},
      {Usterka::Rodzaj::Pokrywa, "Podniesiona głowica drukarki fiskalnej!"},
      {Usterka::Rodzaj::Menu, "Drukarka fiksalna w menu!"},
      {Usterka::Rodzaj::Cisza, "YSR: Błędna odpowiedź drukarki fiskalnej!"},
  };
  for (const auto& [rodzaj, komunikat] : przypadki) {
    Stanowisko<TDrukarkaFiskalnaElzabSTX> st{sim::utworzElzabStx()};
    ustawRamki(*st.t, &framing::appendElzabStxCrc);
    st.sim->ustawUsterke({rodzaj, 0, "YSR"});
    EXPECT_FALSE(st.d.SprawdzStatus());
    EXPECT_EQ(st.pierwszy(), QString::fromUtf8(komunikat));
  }
}

// The daily report succeeds. The periodic and monthly reports still send their commands yet return
// false, and no message is shown.
TEST_F(ElzabStxTest, ReportsAndSlotsThatDoNothing) {
  EXPECT_TRUE(s.d.RaportDobowy(QDate(2024, 3, 1)));
  EXPECT_FALSE(s.d.RaportOkresowy(QDate(2024, 1, 31), QDate(2024, 2, 29), QLatin1Char('T')));
  EXPECT_FALSE(s.d.RaportMiesieczny(QDate(2024, 2, 1), QLatin1Char('N')));
  // Dates are written as yymmdd, so 2024-01-31 becomes E240131; the month 2024-02 becomes B2402.
  EXPECT_EQ(s.sim->payloady, (std::vector<QByteArray>{k(1, "RRP|I1|J1"), k(2, "RPP|E3|FE240131^F240229"),
                                                      k(3, "RPP|E1|FB2402")}));
  EXPECT_TRUE(s.komunikaty.empty());
  // SynchronizujCzas, RaportZmianowy and OtworzKasetke return false without writing a single byte,
  // so the write count stays unchanged.
  const auto zapisy = s.t->zapisy.size();
  EXPECT_FALSE(s.d.SynchronizujCzas(QDateTime::currentDateTime()));
  EXPECT_FALSE(s.d.RaportZmianowy(QLatin1Char('T'), QStringLiteral("1")));
  EXPECT_FALSE(s.d.OtworzKasetke());
  EXPECT_EQ(s.t->zapisy.size(), zapisy);
}

}  // namespace
}  // namespace vardum::fiscal
