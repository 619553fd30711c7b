// Exact frames of the Posnet and Posnet Thermal drivers, checked against the
// virtual printer's protocol logic through an in-process transport.
#include "fiscal/posnet_driver.h"
#include "fiscal/posnet_thermal_driver.h"
#include "tests/fiscal/elzab_novitus_fixture.h"

#include <gtest/gtest.h>

namespace vardum::fiscal {
namespace {

using namespace test;
using sim::Usterka;

// Each status fault alone: what SprawdzStatus answers and the message it shows.
struct PrzypadekStatusu {
  // The single fault injected for this case, with code 0 and an empty command field.
  Usterka::Rodzaj rodzaj;
  // Expected last message; an empty text also means SprawdzStatus must return true, and any other
  // text means it must return false.
  const char* tekst;
};

// Runs every case on one station. Messages and earlier faults are cleared first, so each case sees
// exactly one fault and only the messages its own SprawdzStatus call showed.
template <class Driver>
void sprawdzStatusy(Stanowisko<Driver>& s, std::initializer_list<PrzypadekStatusu> przypadki) {
  for (const auto& c : przypadki) {
    s.komunikaty.clear();
    s.sim->usunUsterki();
    s.sim->ustawUsterke({c.rodzaj, 0, {}});
    // *c.tekst == 0 holds only for the empty text, so the Brak case must pass and every real fault
    // must fail.
    EXPECT_EQ(s.d.SprawdzStatus(), *c.tekst == 0);
    // With no message shown, the left side is an empty QString, which equals fromUtf8(""). So the
    // Brak case passes only when nothing non-empty was shown last.
    EXPECT_EQ(s.komunikaty.empty() ? QString() : s.komunikaty.back(), QString::fromUtf8(c.tekst));
  }
}

// ---------------------------------------------------------------- Thermal

struct ThermalTest : ::testing::Test {
  Stanowisko<TDrukarkaFiskalnaPosnetT> s{sim::utworzThermal()};
  // Every test starts from a fresh simulator with the Thermal start, stop and checksum and a
  // time-out of 100. sim->payloady hold the bare commands; t->zapisy hold the framed bytes.
  void SetUp() override { ustawRamki(*s.t, &framing::appendThermalCrc, 100); }
};

TEST_F(ThermalTest, ReceiptFramesAreExact) {
  Paragon p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n))
      << (s.komunikaty.empty() ? "" : s.komunikaty.back().toStdString());
  // The receipt is an open, two goods lines, the two deposits, the buyer's tax number, then the
  // close. The long name is cut to 34 characters before its rate. The second line sends its value
  // 10.00 as given, not 0.5 × 19.99 = 9.995. The close carries total 27.00 = 17.00 + 10.00, cash
  // 20.70, card 7.00, and deposit fields 1.00 and 0.30.
  const std::vector<QByteArray> oczekiwane{
      "0$h",
      "1$lKawa[23]\r2\rA/8.50/17.00/",
      "2$l" + cp(kDlugaNazwa.left(34)) + "[8]\r0.5\rB/19.99/10.00/",
      "6$l3\r2\rP/0.50/1.00/",
      "10$l4\r1\rP/0.30/0.30/",
      "1$NPL1234567890123456\r",
      "1;0;0;0;1;1;0;0;1;1;0$x001\r#vardum:DT15-A\r\r\r\r\r\r\r\r27.00/0/20.70/7.00/0.00/0.00/1.00/0.30/0/",
  };
  // payloady() returns every accepted payload in order, so a missing, extra or reordered command
  // fails here.
  EXPECT_EQ(s.payloady(), oczekiwane);
  ASSERT_EQ(s.sim->paragony.size(), 1u);
  // Amounts are in hundredths: 2700 is the 27.00 of the closing frame.
  EXPECT_EQ(s.sim->paragony[0].total, 2700);
  EXPECT_EQ(s.sim->paragony[0].numer, "DT15-A");
}

TEST_F(ThermalTest, PaymentTextsAndNegativeAmounts) {
  // Transfer and another form share one flag and one amount; only "/ INNA" is printed.
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-1");
  n.karnet = 100;
  n.przelew = 200;
  n.pl_inna = 300;
  n.total = 600;
  std::vector<TPozycjaParagonu> p{linia(1, QStringLiteral("Masaż"), 600, 1, 600, "A", "23")};
  ASSERT_TRUE(s.d.DrukujParagon(p, n)) << s.komunikaty.back().toStdString();
  // Prepaid card 1.00 has its own text and field. Transfer 2.00 and other 3.00 are added into one
  // field, 2.00 + 3.00 = 5.00, and the total is 6.00 = 1.00 + 5.00. Cash and card stay 0.00.
  EXPECT_EQ(s.sim->payloady.back(), "1;0;0;0;0;0;1;1;0;0;0$x001\r#vardum:DT1\r\r\r\r\r\r" +
                                        cp(QStringLiteral("/ KARTA PRZEDPŁ.\r")) +
                                        "/ INNA\r6.00/0/0.00/0.00/1.00/5.00/0.00/0.00/0/");
}

TEST_F(ThermalTest, ReturnedDepositsOnlyWithNegativeCash) {
  TNaglowekParagonu n;
  n.nr = QStringLiteral("KA-7");
  // Cash −0.60 pays out the two returned deposits of 0.30: 2 × 30 = 60 = kaucje_zwrot.
  n.gotowka = -60;
  n.kaucje_zwrot = 60;
  ASSERT_TRUE(s.d.DrukujParagon({kaucja(1, "2", 30, 2, R::KaucjaZwrot)}, n));
  // The negative cash is not sent: every amount is 0.00 except the returned-deposit field, 0.60.
  EXPECT_EQ(s.sim->payloady.back(),
            "1;0;0;0;0;0;0;0;1;0;0$x001\r#vardum:KA7\r\r\r\r\r\r\r\r0.00/0/0.00/0.00/0.00/0.00/0.00/0.60/0/");
}

TEST_F(ThermalTest, ControlBytesInTextsBecomeSpaces) {
  // The name holds CR separators plus a letter and an amount that would form extra fields if
  // passed raw.
  std::vector<TPozycjaParagonu> p{linia(1, QStringLiteral("Piwo\r1\rA/0.01"), 900, 1, 900, "A", "23")};
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-\t2");
  n.nip = QStringLiteral("12\r3");
  n.gotowka = n.total = 900;
  ASSERT_TRUE(s.d.DrukujParagon(p, n));
  // Index 1 is the first goods line after the open. Each CR in the name is now a space, so the
  // line keeps its own letter A and amount 9.00.
  EXPECT_EQ(s.sim->payloady[1], "1$lPiwo 1 A/0.01[23]\r1\rA/9.00/9.00/");
  // The CR inside the tax number is likewise sent as a space.
  EXPECT_EQ(s.sim->payloady[2], "1$N12 3\r");
}

TEST_F(ThermalTest, FaultsGiveTheMessageAndTheCancelRule) {
  // Faults after the open ($l, $N) must be followed by a cancel; faults on the open itself ($h)
  // must not. Error-code messages continue after CR LF with the code's text, so only the prefix is
  // compared here.
  const UsterkaParagonu przypadki[] = {
      {{Usterka::Rodzaj::KodBledu, 18, "$l"}, "Błąd 1 linii paragonu: (kod błędu: 18)\r\n", true},
      {{Usterka::Rodzaj::Cisza, 0, "$N"}, "Błąd ustawiania NIP nabywcy: (brak odpowiedzi)", true},
      {{Usterka::Rodzaj::PolowaOdpowiedzi, 0, "$l"}, "Błąd 1 linii paragonu: (brak odpowiedzi)", true},
      {{Usterka::Rodzaj::KodBledu, 95, "$h"}, "Błąd otwarcia paragonu: (kod błędu: 95)\r\n", false},
      {{Usterka::Rodzaj::Rozlaczenie, 0, "$h"}, "Błąd otwarcia paragonu: (brak odpowiedzi)", false},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.komunikat);
    // A fresh station for each case, so injected faults and written frames do not carry over.
    Stanowisko<TDrukarkaFiskalnaPosnetT> st{sim::utworzThermal()};
    // Uses the fixture's default time-out of 50 rather than SetUp's 100.
    ustawRamki(*st.t, &framing::appendThermalCrc);
    st.sim->ustawUsterke(c.u);
    Paragon p;
    EXPECT_FALSE(st.d.DrukujParagon(p.pozycje, p.n));
    ASSERT_FALSE(st.komunikaty.empty());
    EXPECT_TRUE(st.komunikaty.back().startsWith(QString::fromUtf8(c.komunikat)))
        << st.komunikaty.back().toStdString();
    // Checked on the raw writes: the last bytes sent must be the whole Thermal frame of 0$e. An
    // empty write list counts as no cancel.
    const bool wyslanoAnulowanie =
        !st.t->zapisy.empty() &&
        st.t->zapisy.back() == framing::buildFrame(framing::thermalStart(), "0$e", &framing::appendThermalCrc,
                                                   framing::thermalStop());
    EXPECT_EQ(wyslanoAnulowanie, c.anulowanie);
  }
}

TEST_F(ThermalTest, ErrorTextIsCutTo50Characters) {
  s.sim->ustawUsterke({Usterka::Rodzaj::KodBledu, 20, "$l"});
  Paragon p;
  EXPECT_FALSE(s.d.DrukujParagon(p.pozycje, p.n));
  // The message is the fixed prefix, CR LF, then the first 50 characters of the Thermal table text
  // for code 20. left(50) keeps a shorter text whole.
  const QString tekst = TekstBledu(TabelaBledow::PosnetThermal, 20).left(50);
  EXPECT_EQ(s.komunikaty.back(), QStringLiteral("Błąd 1 linii paragonu: (kod błędu: 20)\r\n") + tekst);
}

TEST_F(ThermalTest, StatusByteMessages) {
  // These are the same fault kinds as in the Posnet test, but Thermal shows its own texts, for
  // example offline instead of menu.
  sprawdzStatusy(
      s, {
             {Usterka::Rodzaj::Brak, ""},
             {Usterka::Rodzaj::Menu, "Drukarka fiskalna w trybie offline!"},
             {Usterka::Rodzaj::BrakPapieru, "Brak papieru lub rozładowany akumulator drukarki fiskalnej!"},
             {Usterka::Rodzaj::Pokrywa, "Błąd mechanizmu/sterownika drukarki fiskalnej!"},
         });
}

TEST_F(ThermalTest, VatRatesIdentificationDrawerAndReports) {
  TdrukarkaStawkiVAT st;
  ASSERT_TRUE(s.d.OdczytStawekVat(st));
  EXPECT_EQ(st[9], "A");
  EXPECT_EQ(st[7], "B");
  EXPECT_EQ(st[5], "C");
  EXPECT_EQ(st[3], "D");
  EXPECT_EQ(st[2], "E");
  EXPECT_EQ(s.t->zapisy.front(), QByteArray("\x1bP23#s\x1b\\"));  // sent without checksum
  EXPECT_EQ(s.d.Wersja(), "POSNET THERMAL HD/3.01");
  EXPECT_TRUE(s.d.OtworzKasetke());
  EXPECT_EQ(s.sim->szuflada, 1);
  // The date goes as a two-digit year, with month and day unpadded: 24;3;5.
  EXPECT_TRUE(s.d.RaportDobowy(QDate(2024, 3, 5)));
  EXPECT_EQ(s.sim->payloady.back(), "1;24;3;5#r");
  // Hour, minute and second follow the date the same unpadded way, 9;7;0.
  EXPECT_TRUE(s.d.SynchronizujCzas(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0))));
  EXPECT_EQ(s.sim->payloady.back(), "24;3;5;9;7;0$c001\r");
  s.d.op = QString();
  EXPECT_TRUE(s.d.RaportZmianowy(QLatin1Char('T'), QStringLiteral("ZMIANA-PORANNA")));
  // The empty operator is replaced by KASJER, and the shift name ZMIANA-PORANNA is cut to its
  // first 8 characters.
  EXPECT_EQ(s.sim->payloady.back(), "0#kZMIANA-P\rKASJER\r");
  // After these calls, the transport's time-out reads 10000, not the 100 that SetUp gave it.
  EXPECT_EQ(s.t->TimeOut(), 10000u);
}

// ---------------------------------------------------------------- Posnet

struct PosnetTest : ::testing::Test {
  Stanowisko<TDrukarkaFiskalnaPosnetP> s{sim::utworzPosnet()};
  // The same set-up as the Thermal fixture, but with the Posnet start, stop and checksum.
  void SetUp() override { ustawRamki(*s.t, &framing::appendPosnetCrc, 100); }
};

TEST_F(PosnetTest, ReceiptFramesAreExact) {
  Paragon p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n))
      << (s.komunikaty.empty() ? "" : s.komunikaty.back().toStdString());
  // The receipt starts by cancelling the print queue and sending the config before trinit. The tax
  // number is cut to 17 characters. Rates go as indexes (A vt0, B vt1), prices in hundredths, and
  // 0.5 as 0,5; the returned deposit carries ne1. trend sends to2700 and fp2770 = 2070 cash + 700
  // card. The deposits are repeated as trpackprnend after trend, and the footer lines carry the
  // receipt number.
  const std::vector<QByteArray> oczekiwane{
      "prncancel\t",
      "ftrcfg\tcc \t",
      "trinit\t",
      "trnipset\tniPL1234567890123\t",
      "trline\tnaKawa[23]\tvt0\tpr850\til2\t",
      "trline\tna" + cp(kDlugaNazwa.left(34)) + "[8]\tvt1\tpr1999\til0,5\t",
      "trpack\tna3\tpr50\til2\t",
      "trpack\tna4\tne1\tpr30\til1\t",
      "trpayment\tty0\twa2070\tre0\t",
      "trpayment\tty2\twa700\tre0\t",
      "trend\tto2700\top100\tom30\tfp2770\tfe0\t",
      "trpackprnend\tna3\tpr50\til2\t",
      "trpackprnend\tna4\tne1\tpr30\til1\t",
      "trftrln\tid25\tnaNr vardum.erp: DT-15-A\t",
      "trftrln\tid25\tna \t",
      "trftrend\t",
  };
  EXPECT_EQ(s.payloady(), oczekiwane);
  ASSERT_EQ(s.sim->paragony.size(), 1u);
  // Here the number is recorded unchanged, dashes included.
  EXPECT_EQ(s.sim->paragony[0].numer, "DT-15-A");
}

TEST_F(PosnetTest, EveryPaymentFormAndReturnedDepositsOnly) {
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-2");
  n.gotowka = 100;
  n.karta = 200;
  n.karnet = 300;
  n.pl_inna = 400;
  n.przelew = 500;
  n.total = 1500;
  ASSERT_TRUE(s.d.DrukujParagon({linia(1, "Obiad", 1500, 1, 1500, "A", "23")}, n));
  const auto p = s.payloady();
  // Indexes 4 to 8 are the payments: 0 prncancel, 1 ftrcfg, 2 trinit and 3 the single line come
  // first, with no tax number. Prepaid card and other share ty6 and are told apart by their name
  // field.
  EXPECT_EQ(std::vector<QByteArray>(p.begin() + 4, p.begin() + 9),
            (std::vector<QByteArray>{
                "trpayment\tty0\twa100\tre0\t", "trpayment\tty2\twa200\tre0\t",
                "trpayment\tty6\twa300\t" + cp(QStringLiteral("naforma pł./karta przedpł.")) + "\tre0\t",
                "trpayment\tty6\twa400\t" + cp(QStringLiteral("naforma pł./inna")) + "\tre0\t",
                "trpayment\tty8\twa500\tre0\t"}));

  // Cleared so that payloady() holds only the second receipt.
  s.sim->payloady.clear();
  TNaglowekParagonu z;
  z.nr = QStringLiteral("KA-3");
  z.gotowka = -60;
  z.kaucje_zwrot = 60;
  ASSERT_TRUE(s.d.DrukujParagon({kaucja(1, "2", 30, 2, R::KaucjaZwrot)}, z));
  // With returned deposits only, trpackinit replaces trinit. There is no goods line and no
  // payment, the negative cash is not sent, and no trpackprnend follows trend.
  EXPECT_EQ(s.payloady(), (std::vector<QByteArray>{
                              "prncancel\t", "ftrcfg\tcc \t", "trpackinit\t", "trpack\tna2\tne1\tpr30\til2\t",
                              "trend\tto0\tom60\tfp0\tfe0\t", "trftrln\tid25\tnaNr vardum.erp: KA-3\t",
                              "trftrln\tid25\tna \t", "trftrend\t"}));
}

TEST_F(PosnetTest, AdvancesOfflineAreSettledOnlineAreSent) {
  // A stay of 100.00 with an advance of 30.00 already paid, so 70.00 is due by transfer.
  const std::vector<TPozycjaParagonu> p{linia(1, "Pobyt", 10000, 1, 10000, "A", "23"),
                                        linia(2, "Zaliczka", 3000, 1, 3000, "A", "23", R::Zaliczka)};
  TNaglowekParagonu n;
  n.nr = QStringLiteral("FV-1");
  n.total = 7000;
  n.przelew = 7000;
  ASSERT_TRUE(s.d.DrukujParagon(p, n));
  // Offline, the advance is taken off the line: 10000 − 3000 = 7000, and no line is sent for the
  // advance itself. Index 3 follows prncancel, ftrcfg and trinit.
  EXPECT_EQ(s.sim->payloady[3], "trline\tnaPobyt[23]\tvt0\tpr7000\til1\t");
  EXPECT_EQ(s.sim->payloady[4], "trpayment\tty8\twa7000\tre0\t");

  s.sim->payloady.clear();
  s.d.online = true;
  ASSERT_TRUE(s.d.DrukujParagon(p, n));
  // Online, the line keeps its full 10000, and the advance follows it as its own tradvance
  // command.
  EXPECT_EQ(s.sim->payloady[3], "trline\tnaPobyt[23]\tvt0\tpr10000\til1\t");
  EXPECT_EQ(s.sim->payloady[4], "tradvance\tnaZaliczka[23]\tvt0\tpr3000\twa10000\t");
}

TEST_F(PosnetTest, FaultsGiveTheMessageAndTheCancelRule) {
  const UsterkaParagonu przypadki[] = {
      {{Usterka::Rodzaj::KodBledu, 12, "trline"},
       "Błąd 1 linii paragonu: trline Nie można wykonać rozkazu w trybie natychmiastowym",
       true},
      {{Usterka::Rodzaj::KodBledu, 16, "trend"}, "Błąd zamknięcia paragonu: trend ", true},
      {{Usterka::Rodzaj::Cisza, 0, "trftrln"},
       "Błąd zamknięcia paragonu: trftrln (błąd komunikacji, drukarka nieodpowiedziała w wyznaczonym czasie)",
       true},
      {{Usterka::Rodzaj::Rozlaczenie, 0, "trpayment"},
       "Błąd dodawania formy płatności: trpayment (nastąpiło zerwanie połączenia z drukarką)",
       false},  // the line is gone: the cancel cannot reach the printer
      {{Usterka::Rodzaj::KodBledu, 30, "trinit"},
       "Błąd otwarcia paragonu: trinit Błąd nietypowy - rezygnacja, przerwanie funkcji",
       false},
      {{Usterka::Rodzaj::Cisza, 0, "prncancel"},
       "Błąd czyszczenia kolejki wydruku: prncancel (błąd komunikacji, drukarka nieodpowiedziała w "
       "wyznaczonym czasie)",
       false},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.komunikat);
    Stanowisko<TDrukarkaFiskalnaPosnetP> st{sim::utworzPosnet()};
    // Uses the fixture's default time-out of 50.
    ustawRamki(*st.t, &framing::appendPosnetCrc);
    st.sim->ustawUsterke(c.u);
    Paragon p;
    EXPECT_FALSE(st.d.DrukujParagon(p.pozycje, p.n));
    ASSERT_FALSE(st.komunikaty.empty());
    EXPECT_EQ(st.komunikaty.back(), QString::fromUtf8(c.komunikat));
    const QByteArray anuluj = framing::buildFrame(framing::posnetStart(), "prncancel\t",
                                                  &framing::appendPosnetCrc, framing::posnetStop());
    // More than one write is required because prncancel is also the first command of every
    // receipt. A lone prncancel is that opening write, not a cancel.
    EXPECT_EQ(st.t->zapisy.size() > 1 && st.t->zapisy.back() == anuluj, c.anulowanie)
        << st.t->zapisy.back().toStdString();
  }
}

TEST_F(PosnetTest, ErrorAnswerWithoutNumberShowsTheWholeAnswer) {
  // With code 0 on opendrwr, the message carries the raw answer after the command name, starting
  // with its \x02 start byte.
  s.sim->ustawUsterke({Usterka::Rodzaj::KodBledu, 0, "opendrwr"});
  EXPECT_FALSE(s.d.OtworzKasetke());
  EXPECT_TRUE(
      s.komunikaty.back().startsWith(QStringLiteral("Błąd otwierania szuflady: opendrwr \x02"
                                                    "ERR\t?0\t#")));
}

TEST_F(PosnetTest, StatusChecks) {
  // Posnet's texts for these fault kinds differ from Thermal's. Menu reports the menu, and the
  // cover and the paper each have their own text.
  sprawdzStatusy(s, {
                        {Usterka::Rodzaj::Brak, ""},
                        {Usterka::Rodzaj::Menu, "Drukarka fiskalna w menu!"},
                        {Usterka::Rodzaj::Pokrywa, "Podniesiona pokrywa drukarki fiskalnej!"},
                        {Usterka::Rodzaj::BrakPapieru, "Brak papieru drukarki fiskalnej!"},
                    });
}

TEST_F(PosnetTest, IdentificationVatRatesAndConfirmation) {
  EXPECT_EQ(s.d.Wersja(), "POSNET THERMAL XL/1.07");
  TdrukarkaStawkiVAT st;
  ASSERT_TRUE(s.d.OdczytStawekVat(st));
  EXPECT_EQ(st[9], "A");
  EXPECT_EQ(st[2], "E");
  // Index 8 stays empty while A and E sit where they do on Thermal.
  EXPECT_TRUE(st[8].isEmpty());

  // Cleared so the confirmation's payloads start at index 0.
  s.sim->payloady.clear();
  std::vector<TPotwierdzenieWiersz> w{
      {QStringLiteral("Kawa"), 8.5L, 2, QStringLiteral("szt."), QStringLiteral("T")},
      {QStringLiteral("Ciastko"), 6, 1, QStringLiteral("szt."), QStringLiteral("N")}};
  ASSERT_TRUE(s.d.Potwierdzenie(w, QStringLiteral("Jan Nowak"), QStringLiteral("Anna Kowalska"),
                                QStringLiteral("12"), QString()));
  const auto p = s.payloady();
  EXPECT_EQ(p[3], "formline\t" + cp(QStringLiteral("s1Anna Kowalska  Pokój: 12")) + "\tfn42\tfl25\t");
  EXPECT_EQ(p[6], "formline\ts1Kawa\tfn42\tfl11\t");
  // The item line is derived as 2 × 8,50 = 17,00, with comma decimals and the zł sign.
  EXPECT_EQ(p[7], "formline\t" + cp(QStringLiteral("s12 szt. x 8,50 zł = 17,00 zł")) + "\tfn42\tfl27\t");
  EXPECT_EQ(p[9], "formline\t" + cp(QStringLiteral("s117,00 zł")) + "\tfn42\tfl47\t");
  EXPECT_EQ(p.back(), "formend\tfn42\t");
  // Exactly one non-fiscal printout is recorded for the whole confirmation.
  EXPECT_EQ(s.sim->wydrukiNiefiskalne.size(), 1);
}

}  // namespace
}  // namespace vardum::fiscal
