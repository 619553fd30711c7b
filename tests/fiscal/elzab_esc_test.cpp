// Elzab ESC: exact command bytes of the reference receipts, single-byte
// answers and faults against the virtual printer, status bytes, and output
// paced by CTS through a fake transport.
#include "fiscal/elzab_esc_driver.h"
#include "fiscal/framing_elzab_esc.h"
#include "tests/fiscal/elzab_novitus_fixture.h"

#include <gtest/gtest.h>

namespace vardum::fiscal {
namespace {

using namespace test;
using sim::Usterka;
namespace esc = framing::elzabesc;

// Little-endian, lowest byte first, so 850 (0x352) gives 52 03 00 00. The ESC commands carry
// amounts and quantities in this form.
QByteArray le32(std::uint32_t v) {
  QByteArray r;
  for (int i = 0; i < 4; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
  return r;
}
// The low 16 bits in the same order, taken as the first two bytes of le32.
QByteArray le16(std::uint16_t v) { return le32(v).left(2); }
// Each int is truncated to one byte; used for command codes and fixed bytes that are not text.
QByteArray b(std::initializer_list<int> bajty) {
  QByteArray r;
  for (int x : bajty) r += static_cast<char>(x);
  return r;
}

struct ElzabEscTest : ::testing::Test {
  Stanowisko<TDrukarkaFiskalnaElzabESC> s{sim::utworzElzabEsc()};
  // Each write is prefixed by one ESC; nothing else is set on the transport.
  void SetUp() override { s.t->setStartStr(QByteArray(1, framing::ESC)); }
};

TEST_F(ElzabEscTest, ReferenceReceiptBytesAreExact) {
  Paragon p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  // The order is: queue clear (#), a status query (0x95), start (!), each goods line followed by a
  // P status check, the deposits (S taken, Z returned, each with number, quantity and price), the
  // total, the tax number, the footer with the receipt number, each payment padded to 13
  // characters, and the end ($). Name and bracketed rate take 28 bytes: 24 + [23] and 25 + [8].
  // Quantity 0.5 is mantissa 5 with 1 decimal, and A and B follow ESC as codes 1 and 2.
  const std::vector<QByteArray> oczekiwane{
      "#",
      b({0x95}),
      "!",
      b({0x06, 0x20}) + "Kawa                    [23]" + b({0x30}) + le32(2) + b({0}) + "szt." + le32(850) +
          b({0x1B, 1}) + le32(1700),
      "P",
      b({0x06, 0x20}) + cp(kDlugaNazwa.left(25)) + "[8]" + b({0x30}) + le32(5) + b({1}) + "szt." +
          le32(1999) + b({0x1B, 2}) + le32(1000),
      "P",
      b({0x17, 0x20}) + "S" + le16(3) + le16(2) + le32(50),
      b({0x17, 0x20}) + "Z" + le16(4) + le16(1) + le32(30),
      b({0x07}) + le32(2700),
      "OPL1234567890123456",
      "\t<vardum.erp: DT-15-A\n",
      b({0x81, 1}) + cp(QStringLiteral("GOTÓWKA      ")) + le32(2070),
      b({0x81, 2}) + "KARTA        " + le32(700),
      "$",
  };
  EXPECT_EQ(s.sim->payloady, oczekiwane);
  ASSERT_EQ(s.sim->paragony.size(), 1u);
  EXPECT_EQ(s.sim->paragony[0].total, 2700);
  // The simulator counted no mismatched sums for this receipt.
  EXPECT_EQ(s.sim->bledneSumy, 0);
  // Every write is ESC and the command: no stop byte, no checksum.
  for (const auto& z : s.t->zapisy) EXPECT_EQ(z.at(0), framing::ESC);
}

TEST_F(ElzabEscTest, EveryPaymentFormAndThreeDecimalQuantity) {
  ParagonWszystkiePlatnosci p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  const auto& w = s.sim->payloady;
  // There are 13 commands: clear, status, start, the line, its P check, total, footer, five
  // payments and end. This receipt has no tax number.
  ASSERT_EQ(w.size(), 13u);
  // Bytes 30 to 35 hold the fixed 0x30, mantissa 1125 and 3 decimals for 1.125.
  EXPECT_EQ(w[3].mid(30, 6), b({0x30}) + le32(1125) + b({3}));
  EXPECT_EQ(w[3].at(45), char{3});  // C
  // Prepaid card and other both go as form 3, told apart only by name; transfer is form 4.
  const std::vector<QByteArray> platnosci{
      b({0x81, 1}) + cp(QStringLiteral("GOTÓWKA      ")) + le32(1000),
      b({0x81, 2}) + "KARTA        " + le32(2000),
      b({0x81, 3}) + cp(QStringLiteral("K. PRZEDPŁ.  ")) + le32(3000),
      b({0x81, 3}) + "INNA         " + le32(1250),
      b({0x81, 4}) + "PRZELEW      " + le32(4000),
  };
  EXPECT_EQ(std::vector<QByteArray>(w.begin() + 7, w.begin() + 12), platnosci);
  EXPECT_EQ(s.sim->paragony.size(), 1u);
}

TEST_F(ElzabEscTest, ReturnedDepositsOnlySendNoPayment) {
  ParagonZwrotKaucji p;
  ASSERT_TRUE(s.d.DrukujParagon(p.pozycje, p.n)) << s.pierwszy().toStdString();
  // With only returned deposits there is no goods line or P check, the total is 0, and there is no
  // tax number and no payment, so the negative cash is never sent.
  const std::vector<QByteArray> oczekiwane{"#",
                                           b({0x95}),
                                           "!",
                                           b({0x17, 0x20}) + "Z" + le16(4) + le16(2) + le32(30),
                                           b({0x07}) + le32(0),
                                           "\t<vardum.erp: KA-3\n",
                                           "$"};
  EXPECT_EQ(s.sim->payloady, oczekiwane);
  EXPECT_EQ(s.sim->paragony.size(), 1u);
}

TEST(ElzabEscRozkazy, LineLayoutQuantitiesVatCodesAndDeposits) {
  struct Przypadek {
    long double ilosc;
    std::int32_t mantysa;
    int miejsca;
  } ilosci[] = {{1.5L, 15, 1}, {2, 2, 0},       {0.125L, 125, 3},
                {10, 10, 0},   {0.0001L, 1, 4}, {3.14159L, 31416, 4}};
  for (const auto& c : ilosci) {
    auto l = linia(1, QStringLiteral("X"), 100, c.ilosc, 100, QStringLiteral("A"), QStringLiteral("23"));
    const auto r = TDrukarkaFiskalnaElzabESC::RozkazLinii(l);
    ASSERT_TRUE(r);
    // Every line command has the fixed length kDlugoscLinii, whatever the quantity.
    ASSERT_EQ(r->size(), esc::kDlugoscLinii);
    // The mantissa sits at bytes 31 to 34 and the decimal count at byte 35.
    EXPECT_EQ(r->mid(31, 5), le32(static_cast<std::uint32_t>(c.mantysa)) + char(c.miejsca))
        << double(c.ilosc);
  }
  // G and Z share code 5; P and the empty letter both give 0.
  const std::pair<const char*, int> kody[] = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 6},
                                              {"F", 7}, {"G", 5}, {"Z", 5}, {"P", 0}, {"", 0}};
  for (const auto& [litera, kod] : kody) EXPECT_EQ(esc::kodVat(QString::fromLatin1(litera)), kod) << litera;

  // Name (26 minus the rate's length) and bracketed rate always take 28
  // bytes; an ESC in a name is a space.
  auto l = linia(1, QStringLiteral("Piwo\x1b jasne bardzo długie i zimne"), 700, 1, 700, QStringLiteral("A"),
                 QStringLiteral("23"));
  // With rate 23 the name gets 24 bytes. The ESC becomes a space beside the existing one, and the
  // rest is cut after długi.
  const auto r = TDrukarkaFiskalnaElzabESC::RozkazLinii(l);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mid(2, 24), cp(QStringLiteral("Piwo  jasne bardzo długi")));
  EXPECT_EQ(r->mid(26, 4), "[23]");

  // A quantity that does not fit in 32 bits cannot be sent.
  l.ilosc = 1e6L;
  // RozkazLinii then returns no command rather than a truncated one.
  EXPECT_FALSE(TDrukarkaFiskalnaElzabESC::RozkazLinii(l));

  auto k = kaucja(1, QStringLiteral("butelka"), 50, 3, R::KaucjaPobranie);
  // A deposit command: S for taken, number 0 for the non-numeric name butelka, quantity 3 and
  // price 50.
  EXPECT_EQ(TDrukarkaFiskalnaElzabESC::RozkazKaucji(k), b({0x17, 0x20}) + "S" + le16(0) + le16(3) + le32(50));
}

TEST(ElzabEscUsterki, FaultsGiveTheMessageAndTheCancelRule) {
  // Faults before the receipt is started (#, !, the paper status) leave nothing to cancel. Faults
  // after it must end with a cancel, including a failure of the end command $.
  const UsterkaParagonu przypadki[] = {
      {{Usterka::Rodzaj::Cisza, 0, "#"}, "Czyszczenie kolejki wydruku: brak odpowiedzi na rozkaz!", false},
      {{Usterka::Rodzaj::KodBledu, 1, "!"}, "Rozpoczęcie paragonu: błąd wykonania rozkazu!", false},
      {{Usterka::Rodzaj::Cisza, 0, "P"}, "Brak odpowiedzi na sprawdzenie statusu po 1 linii paragonu!", true},
      {{Usterka::Rodzaj::PolowaOdpowiedzi, 0, "P"}, "Brak odebrania statusu po 1 linii paragonu!", true},
      {{Usterka::Rodzaj::KodBledu, 16, "P"}, "Błędny status paragonu po 1 linii paragonu!", true},
      {{Usterka::Rodzaj::Cisza, 0, "O"}, "NIP nabywcy: brak odpowiedzi na rozkaz!", true},
      {{Usterka::Rodzaj::KodBledu, 1, "$"}, "Zakończenie paragonu: błąd wykonania rozkazu!", true},
      {{Usterka::Rodzaj::Rozlaczenie, 0, "!"}, "Rozpoczęcie paragonu: brak odpowiedzi na rozkaz!", false},
      {{Usterka::Rodzaj::BrakPapieru, 0, {}},
       "Sprawdzenie statusu: brak papieru \r\nlub podniesiona głowica drukarki fiskalnej, status 2",
       false},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.komunikat);
    Stanowisko<TDrukarkaFiskalnaElzabESC> st{sim::utworzElzabEsc()};
    st.t->setStartStr(QByteArray(1, framing::ESC));
    st.sim->ustawUsterke(c.u);
    Paragon p;
    EXPECT_FALSE(st.d.DrukujParagon(p.pozycje, p.n));
    // Exactly one message is allowed, also when a cancel follows the fault.
    ASSERT_EQ(st.komunikaty.size(), 1u);
    EXPECT_EQ(st.komunikaty[0], QString::fromUtf8(c.komunikat));
    // The cancel is ESC #, the same bytes as the opening queue clear. So it counts only when more
    // than one write went out.
    const bool anulowanie = st.t->zapisy.size() > 1 && st.t->zapisy.back() == QByteArray("\x1b#");
    EXPECT_EQ(anulowanie, c.anulowanie);
    // The virtual printer refuses the end only after printing.
    if (c.u.rozkaz != "$") {
      EXPECT_TRUE(st.sim->paragony.empty());
    }
  }
}

TEST(ElzabEscStatus, FirstApplyingBitIsShownWithTheByte) {
  // Only the first matching bit is reported, with the whole byte in decimal. For example, 0x84
  // shows the text for 0x04 with status 132, and 0x40 alone passes.
  const std::pair<int, const char*> przypadki[] = {
      {0x00, nullptr},
      {0x40, nullptr},
      {0x03, "Sprawdzenie statusu: drukarka fiskalna zajęta, status 3"},
      {0x04, "Sprawdzenie statusu: awaria drukarki fiskalnej, status 4"},
      {0x80, "Sprawdzenie statusu: brak komunikacji z kontrolerem drukarki fiskalnej, status 128"},
      {0x84, "Sprawdzenie statusu: awaria drukarki fiskalnej, status 132"},
  };
  for (const auto& [bajt, komunikat] : przypadki) {
    TDrukarkaFiskalnaElzabESC d;
    std::vector<QString> pokazane;
    UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
    auto t = std::make_unique<SkryptTransport>();
    // The only scripted answer is this status byte, returned after the first write, whatever that
    // write held.
    t->odpowiedzi.push_back(QByteArray(1, static_cast<char>(bajt)));
    d.UstawTransmisje(std::move(t));
    EXPECT_EQ(d.SprawdzStatus(), komunikat == nullptr) << bajt;
    if (komunikat) {
      ASSERT_EQ(pokazane.size(), 1u);
      EXPECT_EQ(pokazane[0], QString::fromUtf8(komunikat));
    }
  }
  TDrukarkaFiskalnaElzabESC d;
  std::vector<QString> pokazane;
  UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
  // No scripted answers, so the status query reads nothing back.
  d.UstawTransmisje(std::make_unique<SkryptTransport>());
  EXPECT_FALSE(d.SprawdzStatus());
  EXPECT_EQ(pokazane.at(0),
            QStringLiteral("Sprawdzenie statusu: brak odpowiedzi drukarki fiskalnej na rozkaz!"));
  // Replaces the handler that captures the local vector before that vector goes out of scope.
  UstawSrodowisko({});
}

TEST_F(ElzabEscTest, DailyReportAndSlotsThatDoNothing) {
  // The daily report is the single command %, with no date sent.
  EXPECT_TRUE(s.d.RaportDobowy(QDate(2024, 3, 1)));
  EXPECT_EQ(s.sim->payloady, std::vector<QByteArray>{"%"});
  // Cleared so the checks below see only writes from the unsupported calls.
  s.t->zapisy.clear();
  EXPECT_FALSE(s.d.SynchronizujCzas(QDateTime::currentDateTime()));
  EXPECT_FALSE(s.d.RaportOkresowy(QDate(2024, 1, 1), QDate(2024, 1, 31), QLatin1Char('T')));
  EXPECT_FALSE(s.d.RaportMiesieczny(QDate(2024, 1, 1), QLatin1Char('T')));
  EXPECT_FALSE(s.d.RaportZmianowy(QLatin1Char('T'), QStringLiteral("1")));
  EXPECT_FALSE(s.d.OtworzKasetke());
  // These calls return false without writing anything or showing a message.
  EXPECT_TRUE(s.t->zapisy.empty());
  EXPECT_TRUE(s.komunikaty.empty());
  TdrukarkaStawkiVAT st;
  EXPECT_FALSE(s.d.OdczytStawekVat(st));
  // OdczytStawekVat, by contrast, does show the unavailable-function text.
  EXPECT_EQ(s.komunikaty.back(), teksty::kFunkcjaNiedostepna);
  EXPECT_TRUE(s.d.Wersja().isEmpty());
}

// Output paced by CTS: the printer drops CTS while it digests a command. The
// fake line holds every write until CTS is up again, the way the serial
// transport does, and gives up after the same 20 waits of 25 ms.
class CtsTransport : public SimTransport {
 public:
  using SimTransport::SimTransport;
  int zajetyPo = 3;  // polls the printer stays busy after a command
  int zawiesOd = 0;  // from this write on CTS never comes back (0: never)
  // Counts waitForDevice calls, that is, the polls made while waiting for CTS.
  int oczekiwania = 0;

  bool _wyslij(const QByteArray& buf) override {
    // Writes are counted from 1, so zawiesOd = 6 sticks the sixth write and every write after it.
    if (++zapis_ == zawiesOd) zawieszona_ = true;
    // Waits up to kSendWaitStepMs × kSendWaitSteps for the line to be neither stuck nor busy. The
    // busy count drops only in waitForDevice. On time-out, the bytes never reach the simulator.
    if (!czekaj(TTransmisjaCOM::kSendWaitStepMs * TTransmisjaCOM::kSendWaitSteps,
                [this] { return !zawieszona_ && zajety_ == 0; })) {
      return false;
    }
    // Each write leaves the printer busy for zajetyPo polls, so the next write has to wait.
    zajety_ = zajetyPo;
    return SimTransport::_wyslij(buf);
  }

 protected:
  void waitForDevice(int) override {
    ++oczekiwania;
    // The count stops at zero; a stuck line does not depend on it.
    if (zajety_ > 0) --zajety_;
  }

 private:
  int zajety_ = 0;
  int zapis_ = 0;
  bool zawieszona_ = false;
};

TEST(ElzabEscCts, WritesWaitForCtsAndAStuckLineFailsTheCommand) {
  {
    // CTS drops for 3 polls after every write, yet all 15 commands reach the simulator and the
    // receipt is printed.
    auto sim = sim::utworzElzabEsc();
    TDrukarkaFiskalnaElzabESC d;
    auto t = std::make_unique<CtsTransport>(*sim);
    auto* tp = t.get();
    t->setStartStr(QByteArray(1, framing::ESC));
    d.UstawTransmisje(std::move(t));
    Paragon p;
    ASSERT_TRUE(d.DrukujParagon(p.pozycje, p.n));
    EXPECT_GT(tp->oczekiwania, 0);
    EXPECT_EQ(sim->payloady.size(), 15u);
    EXPECT_EQ(sim->paragony.size(), 1u);
  }
  {
    std::vector<QString> pokazane;
    UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
    auto sim = sim::utworzElzabEsc();
    TDrukarkaFiskalnaElzabESC d;
    auto t = std::make_unique<CtsTransport>(*sim);
    // No busy time, so only the stuck line can block writes.
    t->zajetyPo = 0;
    t->zawiesOd = 6;  // line 2: clear, status, start, line 1 and its status went out
    t->setStartStr(QByteArray(1, framing::ESC));
    d.UstawTransmisje(std::move(t));
    Paragon p;
    EXPECT_FALSE(d.DrukujParagon(p.pozycje, p.n));
    ASSERT_FALSE(pokazane.empty());
    // The failed write is reported with its line number, and no receipt is recorded.
    EXPECT_EQ(pokazane[0], QStringLiteral("Błąd wysyłania rozkazu 2 linii paragonu!"));
    EXPECT_TRUE(sim->paragony.empty());
    UstawSrodowisko({});
  }
}

TEST(ElzabEscPolacz, EvenParityAndCtsFlowControlGoToTheSerialPort) {
  TDrukarkaFiskalnaElzabESC d;
  std::vector<QString> pokazane;
  UstawSrodowisko({[&](const QString& m) { pokazane.push_back(m); }, nullptr, nullptr, 0});
  d.gdzie = QStringLiteral("/dev/vardum-no-such-port");
  d.predkosc = 9600;
  // Polacz fails on the missing port, yet parity and flow control are already set on the driver,
  // and the message names the port.
  EXPECT_FALSE(d.Polacz());
  EXPECT_EQ(d.parity, 2);
  EXPECT_EQ(d.flowCtrl, 0x4004);
  EXPECT_EQ(pokazane.at(0), QStringLiteral("Błąd połączenia /dev/vardum-no-such-port z drukarką!"));
  UstawSrodowisko({});
}

}  // namespace
}  // namespace vardum::fiscal
