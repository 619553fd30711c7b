/*
 * Runs payment terminal clients for the Paytel and Pekao protocols against a simulated terminal
 * set up by Stanowisko. s.term is the client under test and s.sym is the simulator, which records
 * the packets it received, a log of the exchange and its errors. s.ustawienia holds stored
 * settings such as pairing keys and the message counter, and s.zapis holds the recorded payment
 * rows. komunikaty, statusy and pytania collect what the cashier would be shown or asked. The
 * scenario chosen for each test sets how the simulator answers.
 */
#include "stanowisko.h"

#include "terminals/szyfr.h"

using namespace vardum::terminals;
using namespace vardum::terminals::testing;

namespace {
// A 16-byte key given in hex; tests built with it go straight to their requests without pairing.
const QByteArray kKlucz = QByteArray::fromHex("00112233445566778899AABBCCDDEE01");
}

// A connection test sends T1 and then D4 on Paytel or A1 on Pekao, and records no payment row.
TEST(PaytelSim, TestWithAKeyGoesThroughD4OnPaytelAndA1OnPekao) {
  for (const Protokol p : {Protokol::Paytel, Protokol::Pekao}) {
    Stanowisko s(p, Scenariusz::Akceptacja, kKlucz);
    EXPECT_TRUE(s.term->test());
    EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Połączenie poprawne."});
    EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", p == Protokol::Pekao ? "A1" : "D4"}));
    EXPECT_TRUE(s.zapis.wiersze.empty());
    s.sprawdzSymulator();
  }
}

// The counter is stored as 5 but the first message uses 10000; each test() call here then raises
// the stored value by two, to 10001 and then 10003.
TEST(PaytelSim, CounterStartsAt9999AndIsWrittenBack) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  s.ustawienia.zapiszLiczbe("TerminalePlatnicze", "PayTelToken", 5);
  EXPECT_TRUE(s.term->test());
  EXPECT_NE(s.sym->dziennik().at(1).find("-> ") == 0 ? std::string() : s.sym->dziennik().at(1), "");
  EXPECT_EQ(s.sym->dziennik().at(1).substr(0, 10), "<- 2710<FS");  // 10000 = 0x2710
  EXPECT_EQ(s.ustawienia.czytajLiczbe("TerminalePlatnicze", "PayTelToken", 0), 10001);
  EXPECT_TRUE(s.term->test());
  EXPECT_EQ(s.ustawienia.czytajLiczbe("TerminalePlatnicze", "PayTelToken", 0), 10003);
  s.sprawdzSymulator();
}

// Pairing stores the key as 32 hex characters under the terminal's entry and matches the key the
// simulator holds, after the packets T1, B1 and B3.
TEST(PaytelSim, PairingStoresTheKeyAndTheTerminalAgrees) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Niesparowany);
  EXPECT_TRUE(s.term->paruj());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Parowanie poprawne."});
  const std::string zapisany = s.ustawienia.czytajTekst("TerminalePlatnicze", "PayTel_TERM0001", "");
  ASSERT_EQ(zapisany.size(), 32u);
  EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(zapisany)), s.sym->klucz());
  EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", "B1", "B3"}));
  s.sprawdzSymulator();
}

// An unpaired Pekao terminal is paired with T1, B1 and B3 before the S1 sale, and the key is
// stored under the Pekao entry.
TEST(PaytelSim, SaleOnAnUnpairedTerminalPairsFirst) {
  Stanowisko s(Protokol::Pekao, Scenariusz::Niesparowany);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.sym->odebrane(), (std::vector<std::string>{"T1", "B1", "B3", "S1"}));
  EXPECT_FALSE(s.ustawienia.czytajTekst("TerminalePlatnicze", "Pekao_TERM0001", "").empty());
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_NE(s.zapis.wiersze[0].POTW.indexOf("Protokol=\"PEKAO\""), -1);
  s.sprawdzSymulator();
}

// The status texts come from the terminal while it waits; the confirmation XML keeps the S1
// request and the S2 answer, and field 5 carries 15.00 as 1500.
TEST(PaytelSim, ApprovedSaleWithProgressAndTheConfirmationDocument) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_DOUBLE_EQ(static_cast<double>(k), 15.0);
  EXPECT_EQ(s.statusy, (std::vector<std::string>{"Oczekiwanie na dane karty płatniczej",
                                                 "Oczekiwanie na wprowadzenie kodu PIN"}));
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  const std::string xml = s.zapis.wiersze[0].POTW.toStdString();
  EXPECT_EQ(s.zapis.wiersze[0].STATUS, "T");
  EXPECT_NE(xml.find("Status=\"0\" Protokol=\"PAYTEL\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pakiet Typ=\"S1\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pole Nr=\"4\">P321</pole><pole Nr=\"5\">1500</pole>"), std::string::npos) << xml;
  // The first field 6 equal to 0 is the one at or after the S1 packet, so none appears before it.
  EXPECT_EQ(xml.find("<pole Nr=\"6\">0</pole>", xml.find("Typ=\"S1\"")), xml.find("<pole Nr=\"6\">0</pole>"));
  EXPECT_NE(xml.find("<pakiet Typ=\"S2\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pole Nr=\"10\">Akceptacja</pole>"), std::string::npos) << xml;
  s.sprawdzSymulator();
}

// The terminal approves 7.50 instead of 15.00, and that amount is written back both to the
// caller's variable and to the row.
TEST(PaytelSim, AnotherApprovedAmountIsHandedBack) {
  Stanowisko s(Protokol::Paytel, Scenariusz::InnaKwota, kKlucz);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_DOUBLE_EQ(static_cast<double>(k), 7.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.zapis.wiersze.at(0).KWOTA), 7.5);
}

// A decline shows a fixed text followed by the terminal's reason, and is recorded with status N at
// the amount asked.
TEST(PaytelSim, DeclinedSaleShowsTheTerminalText) {
  Stanowisko s(Protokol::Pekao, Scenariusz::Odmowa, kKlucz);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Płatność nieudana!\nOdmowa - brak środków"});
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_EQ(s.zapis.wiersze[0].STATUS, "N");
  EXPECT_DOUBLE_EQ(static_cast<double>(s.zapis.wiersze[0].KWOTA), 15.0);
}

// The cashier's answer decides the result, and exactly one question is asked each time.
TEST(PaytelSim, YesNoQuestionGoesToTheCashier) {
  for (const bool tak : {true, false}) {
    Stanowisko s(Protokol::Paytel, Scenariusz::Pytanie, kKlucz);
    s.odpowiedzTak = tak;
    long double k = 15.00L;
    EXPECT_EQ(s.term->realizuj_platnosc(k), tak);
    EXPECT_EQ(s.pytania, 1);
    s.sprawdzSymulator();
  }
}

// A silent terminal ends with the timeout message and no row.
TEST(PaytelSim, SilenceAfterTheSaleRequestRecordsNothing) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Cisza, kKlucz);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Upłynął czas oczekiwania!"});
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

TEST(PaytelSim, DroppedConnectionRecordsNothing) {
  Stanowisko s(Protokol::Paytel, Scenariusz::Zerwanie, kKlucz);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  ASSERT_EQ(s.komunikaty.size(), 1u);
  // A dropped connection may surface either as an unexpected error or as a timeout.
  EXPECT_TRUE(s.komunikaty[0] == "Nieoczekiwany błąd." || s.komunikaty[0] == "Upłynął czas oczekiwania!")
      << s.komunikaty[0];
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

TEST(PaytelSim, MessagesUnderAnotherKeyEndTheCall) {
  // The station holds a key the terminal does not know: the terminal cannot
  // read S1 and stays silent; nothing is paid.
  Stanowisko s(Protokol::Paytel, Scenariusz::Akceptacja, kKlucz);
  // Overwrites the stored key with 32 'A' characters, a key the simulator does not share.
  s.ustawienia.zapiszTekst("TerminalePlatnicze", "PayTel_TERM0001", std::string(32, 'A'));
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_TRUE(s.zapis.wiersze.empty());
  // The simulator records errors from messages it could not read.
  EXPECT_FALSE(s.sym->bledy().empty());
}
