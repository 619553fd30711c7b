// The driver against the virtual terminal on 127.0.0.1: one table of
// protocol x scenario for what every protocol does alike, then what only one
// protocol does.
#include "stanowisko.h"

#include "terminals/szyfr.h"

#include <QLocale>

#include <algorithm>
#include <optional>

using namespace vardum::terminals;
using namespace vardum::terminals::testing;

namespace {

// A fixed 16-byte key, given to the simulator and stored in the station's settings for the
// protocols that need one.
const QByteArray kKlucz = QByteArray::fromHex("00112233445566778899AABBCCDDEE01");

// One row of the protocol-by-scenario table, with the inputs and everything the `Sale` test
// expects from them.
struct Przypadek {
  Protokol protokol;
  Scenariusz scenariusz;
  bool tak;  // the cashier's answer to a question
  // What `realizuj_platnosc` must return.
  bool wynik;
  // Any one of these is the single message shown; none: no message.
  std::vector<std::string> komunikat;
  // The confirmation row: its STATUS and KWOTA; nothing: no row.
  std::optional<std::string> status;
  // Only checked when `status` is set; the rows without a confirmation row put 0 here.
  double kwota_wiersza;
  double kwota_po;  // the amount handed back
};

// Builds the readable case name from the protocol name, the scenario's enum value as a number, and
// the cashier's answer, e.g. "PEP/3/tak".
std::string opis(const Przypadek& p) {
  return std::string(nazwa(p.protokol)) + "/" + std::to_string(static_cast<int>(p.scenariusz)) +
         (p.tak ? "/tak" : "/nie");
}

const std::string kNieudana = "Płatność nieudana!\n";
const std::string kCzas = "Upłynął czas oczekiwania!";

// The `Cisza` and `Zerwanie` rows expect `k` to stay at 15.0, because no answer means the amount
// is never overwritten.
const Przypadek kPrzypadki[] = {
    // A sale of 15.00 approved as asked.
    {Protokol::Polcard, Scenariusz::Akceptacja, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Paytel, Scenariusz::Akceptacja, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Pekao, Scenariusz::Akceptacja, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Pep, Scenariusz::Akceptacja, true, true, {}, "T", 15.0, 15.0},
    // The terminal approves half: Polcard keeps the asked amount.
    {Protokol::Polcard, Scenariusz::InnaKwota, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Paytel, Scenariusz::InnaKwota, true, true, {}, "T", 7.5, 7.5},
    {Protokol::Pep, Scenariusz::InnaKwota, true, true, {}, "T", 7.5, 7.5},
    // Declined: recorded as not paid, with the protocol's message.
    {Protokol::Polcard, Scenariusz::Odmowa, true, false, {"Płatność odrzucona!"}, "N", 15.0, 15.0},
    {Protokol::Pekao,
     Scenariusz::Odmowa,
     true,
     false,
     {kNieudana + "Odmowa - brak środków"},
     "N",
     15.0,
     15.0},
    // PEP takes the amount of a declined answer too (zero here).
    {Protokol::Pep,
     Scenariusz::Odmowa,
     true,
     false,
     {kNieudana + "odrzucona przez host autoryzacyjny"},
     "N",
     0,
     0},
    // A yes/no question goes to the cashier; the answer decides.
    {Protokol::Polcard, Scenariusz::Pytanie, true, true, {}, "T", 20.0, 20.0},
    {Protokol::Polcard, Scenariusz::Pytanie, false, false, {"Płatność odrzucona!"}, "N", 20.0, 20.0},
    {Protokol::Paytel, Scenariusz::Pytanie, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Paytel, Scenariusz::Pytanie, false, false, {kNieudana + "Podpis niezgodny"}, "N", 15.0, 15.0},
    {Protokol::Pep, Scenariusz::Pytanie, true, true, {}, "T", 15.0, 15.0},
    {Protokol::Pep,
     Scenariusz::Pytanie,
     false,
     false,
     {kNieudana + "odrzucona przez host autoryzacyjny"},
     "N",
     0,
     0},
    // Silence after the sale request: nothing recorded.
    {Protokol::Polcard, Scenariusz::Cisza, true, false, {kCzas}, std::nullopt, 0, 15.0},
    {Protokol::Paytel, Scenariusz::Cisza, true, false, {kCzas}, std::nullopt, 0, 15.0},
    {Protokol::Pep, Scenariusz::Cisza, true, false, {kCzas}, std::nullopt, 0, 15.0},
    // A dropped connection: nothing recorded.
    {Protokol::Polcard,
     Scenariusz::Zerwanie,
     true,
     false,
     {"Terminal zamknął połączenie."},
     std::nullopt,
     0,
     15.0},
    {Protokol::Paytel,
     Scenariusz::Zerwanie,
     true,
     false,
     {"Nieoczekiwany błąd.", kCzas},
     std::nullopt,
     0,
     15.0},
};

// Paytel and Pekao are the protocols run with `kKlucz`. The station stores it under the protocol's
// own settings name, and the simulator uses the same key.
bool tcp_z_kluczem(Protokol p) { return p == Protokol::Paytel || p == Protokol::Pekao; }

}  // namespace

class TerminalSim : public ::testing::TestWithParam<Przypadek> {};

TEST_P(TerminalSim, Sale) {
  const Przypadek& p = GetParam();
  // The simulator and the station's settings receive the same key, or an empty one for Polcard and
  // PEP.
  Stanowisko s(p.protokol, p.scenariusz, tcp_z_kluczem(p.protokol) ? kKlucz : QByteArray());
  s.odpowiedzTak = p.tak;
  // The Polcard question rows expect 20.00, so that case pays 20.00 and every other case pays
  // 15.00.
  long double k = p.scenariusz == Scenariusz::Pytanie && p.protokol == Protokol::Polcard ? 20.00L : 15.00L;
  EXPECT_EQ(s.term->realizuj_platnosc(k), p.wynik);
  EXPECT_DOUBLE_EQ(static_cast<double>(k), p.kwota_po);
  if (p.komunikat.empty()) {
    // The streamed `front()` is only evaluated when the check fails, which means the list is not
    // empty, so it never reads from an empty vector.
    EXPECT_TRUE(s.komunikaty.empty()) << s.komunikaty.front();
  } else {
    ASSERT_EQ(s.komunikaty.size(), 1u);
    // Where the table lists several messages, as for Paytel on a dropped connection, any one of
    // them is accepted, but exactly one must be shown.
    EXPECT_NE(std::find(p.komunikat.begin(), p.komunikat.end(), s.komunikaty[0]), p.komunikat.end())
        << s.komunikaty[0];
  }
  if (p.status) {
    ASSERT_EQ(s.zapis.wiersze.size(), 1u);
    const auto& w = s.zapis.wiersze[0];
    EXPECT_EQ(w.STATUS, *p.status);
    EXPECT_DOUBLE_EQ(static_cast<double>(w.KWOTA), p.kwota_wiersza);
    EXPECT_EQ(w.OPERATOR, 5);
    EXPECT_EQ(w.RODZAJ, "P");
    EXPECT_EQ(w.ID_POW, 321);
    EXPECT_EQ(w.KOMP, "00-11-22-33-44-55");
  } else {
    EXPECT_TRUE(s.zapis.wiersze.empty());
  }
  // Every question case must have asked exactly once and hidden the Yes control again.
  if (p.scenariusz == Scenariusz::Pytanie) {
    EXPECT_EQ(s.pytania, 1);
    EXPECT_FALSE(s.tak.isVisible());
  }
  // For dropped connections and silence, the simulator's error list is not checked here.
  if (p.scenariusz != Scenariusz::Zerwanie && p.scenariusz != Scenariusz::Cisza) s.sprawdzSymulator();
}

// gtest names may not contain '/', so the slashes from `opis` become underscores. The table index
// is appended so each name is unique.
INSTANTIATE_TEST_SUITE_P(ProtocolByScenario, TerminalSim, ::testing::ValuesIn(kPrzypadki),
                         [](const ::testing::TestParamInfo<Przypadek>& i) {
                           std::string n = opis(i.param);
                           std::replace(n.begin(), n.end(), '/', '_');
                           return n + "_" + std::to_string(i.index);
                         });

TEST(TerminalSimTest, ConnectionTestRecordsNothing) {
  // The connection test must succeed for every protocol without writing a row.
  for (const Protokol p : {Protokol::Polcard, Protokol::Paytel, Protokol::Pekao, Protokol::Pep}) {
    Stanowisko s(p, Scenariusz::Akceptacja, tcp_z_kluczem(p) ? kKlucz : QByteArray());
    EXPECT_TRUE(s.term->test()) << nazwa(p);
    EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Połączenie poprawne."});
    EXPECT_TRUE(s.zapis.wiersze.empty());
    // With a key the test message is D4 on Paytel and A1 on Pekao.
    if (tcp_z_kluczem(p)) {
      // The simulator must receive exactly two messages, T1 and then the protocol's test message.
      EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", p == Protokol::Pekao ? "A1" : "D4"}));
    }
    s.sprawdzSymulator();
  }
}

// ---------------------------------------------------------------- Polcard

TEST(PolcardSim, ApprovedSaleRecordsTheTransactionData) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Akceptacja);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  const std::string xml = s.zapis.wiersze.at(0).POTW.toStdString();
  EXPECT_NE(xml.find("<platnosc Protokol=\"POLCARD\" Status=\"0000\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dane TagID=\"9F02\">000000001500</dane>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dane TagID=\"1A08\">A1B2C3</dane>"), std::string::npos) << xml;
}

// The same locale cases as in the Polcard file: every machine locale must yield the same
// hundredths value on the wire.
TEST(PolcardSim, AmountTypedForTheTerminalIsReadInTheProgramsFormat) {
  // Whatever the machine's locale: "1,500" is one złoty fifty, "1 234,5" has
  // a blank between thousands.
  const QLocale przed;
  for (const QLocale maszyna :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(maszyna);
    for (const auto& [wpisane, wyslane] :
         {std::pair{"1,500", "|2821000|02|003|150|"}, std::pair{" 1 234,5 ", "|2821000|02|006|123450|"},
          std::pair{"2.25", "|2821000|02|003|225|"}}) {
      SCOPED_TRACE(maszyna.name().toStdString() + " " + wpisane);
      Stanowisko s(Protokol::Polcard, Scenariusz::Kwota);
      s.przeslij.onChange = [&s, w = std::string(wpisane)] {
        if (!s.przeslij.isVisible()) return;
        QTimer::singleShot(50, [&s, w] {
          s.wprowadz.setText(w);
          s.term->przeslijClick();
        });
      };
      long double k = 15.00L;
      EXPECT_TRUE(s.term->realizuj_platnosc(k));
      const std::vector<std::string> d = s.sym->dziennik();
      EXPECT_NE(std::find(d.begin(), d.end(), std::string("<- ") + wyslane), d.end());
      s.sprawdzSymulator();
    }
  }
  QLocale::setDefault(przed);
}

TEST(PolcardSim, TheQuestionIsShownAsTheStatus) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Pytanie);
  long double k = 20.00L;
  EXPECT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.statusy.front(), "Podpis klienta OK?");
}

// ------------------------------------------------------------ Paytel/Pekao

TEST(PaytelSim, CounterStartsAt9999AndIsWrittenBack) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  // A stored counter of 5 is not used as it stands. The first message carries 10000 and 10001 is
  // written back. A second `test()` moves the stored value to 10003, two steps per test.
  s.ustawienia.zapiszLiczbe("TerminalePlatnicze", "PayTelToken", 5);
  EXPECT_TRUE(s.term->test());
  // Entry 1 of the log is the station's first message; its first characters hold the counter in
  // hex.
  EXPECT_EQ(s.sym->dziennik().at(1).substr(0, 10), "<- 2710<FS");  // 10000 = 0x2710
  EXPECT_EQ(s.ustawienia.czytajLiczbe("TerminalePlatnicze", "PayTelToken", 0), 10001);
  EXPECT_TRUE(s.term->test());
  EXPECT_EQ(s.ustawienia.czytajLiczbe("TerminalePlatnicze", "PayTelToken", 0), 10003);
  s.sprawdzSymulator();
}

TEST(PaytelSim, PairingStoresTheKeyAndTheTerminalAgrees) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Niesparowany);
  EXPECT_TRUE(s.term->paruj());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Parowanie poprawne."});
  // The pairing key is stored under "PayTel_" plus the terminal id from settings, as 32 hex
  // characters for 16 bytes. The simulator must hold the same bytes.
  const std::string zapisany = s.ustawienia.czytajTekst("TerminalePlatnicze", "PayTel_TERM0001", "");
  ASSERT_EQ(zapisany.size(), 32u);
  EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(zapisany)), s.sym->klucz());
  // Pairing on its own sends exactly T1, B1 and B3.
  EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", "B1", "B3"}));
  s.sprawdzSymulator();
}

TEST(PaytelSim, SaleOnAnUnpairedTerminalPairsFirst) {
  Stanowisko s(Protokol::Pekao, Scenariusz::Niesparowany);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  // With no stored key, the sale first runs the same pairing messages and only then sends S1, and
  // the new key is saved for Pekao.
  EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", "B1", "B3", "S1"}));
  EXPECT_FALSE(s.ustawienia.czytajTekst("TerminalePlatnicze", "Pekao_TERM0001", "").empty());
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_NE(s.zapis.wiersze[0].POTW.indexOf("Protokol=\"PEKAO\""), -1);
  s.sprawdzSymulator();
}

TEST(PaytelSim, ApprovedSaleWithProgressAndTheConfirmationDocument) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  // The statuses shown are exactly these two progress lines, in order, and consecutive repeats are
  // dropped by the station.
  EXPECT_EQ(s.statusy, (std::vector<std::string>{"Oczekiwanie na dane karty płatniczej",
                                                 "Oczekiwanie na wprowadzenie kodu PIN"}));
  const std::string xml = s.zapis.wiersze.at(0).POTW.toStdString();
  EXPECT_NE(xml.find("Status=\"0\" Protokol=\"PAYTEL\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pakiet Typ=\"S1\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pole Nr=\"4\">P321</pole><pole Nr=\"5\">1500</pole>"), std::string::npos) << xml;
  // The first field-6 element must lie at or after the start of the S1 packet, so none appears
  // before it.
  EXPECT_EQ(xml.find("<pole Nr=\"6\">0</pole>", xml.find("Typ=\"S1\"")), xml.find("<pole Nr=\"6\">0</pole>"));
  EXPECT_NE(xml.find("<pakiet Typ=\"S2\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pole Nr=\"10\">Akceptacja</pole>"), std::string::npos) << xml;
}

TEST(PaytelSim, MessagesUnderAnotherKeyEndTheCall) {
  // The station holds a key the terminal does not know: the terminal cannot
  // read S1 and stays silent; nothing is paid.
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  // 32 hex characters make a valid 16-byte key that differs from the one the simulator holds.
  s.ustawienia.zapiszTekst("TerminalePlatnicze", "PayTel_TERM0001", std::string(32, 'A'));
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_TRUE(s.zapis.wiersze.empty());
  // The simulator reports an error for the message it could not read.
  EXPECT_FALSE(s.sym->bledy().empty());
}

// -------------------------------------------------------------------- PEP

TEST(PepSim, ApprovedSaleRecordsTheItems) {
  Stanowisko s(Protokol::Pep, Scenariusz::Akceptacja);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  const std::string xml = s.zapis.wiersze.at(0).POTW.toStdString();
  EXPECT_NE(xml.find("<platnosc Status=\"0\" Protokol=\"PEP\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TLV Tag=\"DF02\">1500</TLV>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TLV Tag=\"8A\">3030</TLV>"), std::string::npos) << xml;
  EXPECT_EQ(s.statusy.back(), "transakcja zakończona poprawnie - akceptacja");
  EXPECT_FALSE(s.przerwij.isVisible());
}

TEST(PepSim, ForeignCurrencyQuestionIsShown) {
  Stanowisko s(Protokol::Pep, Scenariusz::Pytanie);
  long double k = 15.00L;
  EXPECT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_NE(std::find(s.statusy.begin(), s.statusy.end(), "zrealizować płatność w walucie obcej?"),
            s.statusy.end());
}

TEST(PepSim, AbortSendsTheCancelMessage) {
  Stanowisko s(Protokol::Pep, Scenariusz::Akceptacja);
  // The click is posted from the event loop as soon as the abort control shows, so it lands while
  // the sale is in progress.
  s.przerwij.onChange = [&] {
    if (s.przerwij.isVisible()) QTimer::singleShot(0, [&] { s.term->przerwijClick(); });
  };
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  const auto o = s.sym->odebrane();
  EXPECT_NE(std::find(o.begin(), o.end(), "UP00190"), o.end());
  EXPECT_EQ(s.komunikaty,
            std::vector<std::string>{"Płatność nieudana!\ntransakcja odrzucona – inna przyczyna"});
}

TEST(PepSim, BusyTerminal) {
  Stanowisko s(Protokol::Pep, Scenariusz::Zajety);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Nieoczekiwany błąd."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

TEST(PepSim, NoDiscoveryAnswer) {
  Stanowisko s(Protokol::Pep, Scenariusz::BrakOdpowiedzi);
  EXPECT_FALSE(s.term->test());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Nieoczekiwany błąd."});
}

TEST(PepSim, SilenceAfterTheSaleSendsCancel) {
  Stanowisko s(Protokol::Pep, Scenariusz::Cisza);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  // After silence, the cancel message is the last one the simulator received.
  EXPECT_EQ(s.sym->odebrane().back(), "UP00190");
  // The cancel comes after the 15-s answer time, well within the terminal's patience.
  s.sprawdzSymulator();
}
