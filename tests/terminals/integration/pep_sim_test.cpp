/*
 * Runs the PEP terminal driver against the simulated terminal through a `Stanowisko` station, one
 * station per test. Each test picks the scenario that decides how the simulator answers. It then
 * calls `test()` or `realizuj_platnosc` and checks four things: the returned flag, the messages
 * and statuses shown to the cashier, the confirmation rows written, and what the simulator
 * received. Most tests finish with `sprawdzSymulator`, which fails if the simulator found an error
 * in what the station sent.
 */
#include "stanowisko.h"

using namespace vardum::terminals;
using namespace vardum::terminals::testing;

TEST(PepSim, ConnectionTest) {
  Stanowisko s(Protokol::Pep, Scenariusz::Akceptacja);
  EXPECT_TRUE(s.term->test());
  // A passing connection test shows exactly one message and writes no confirmation row.
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Połączenie poprawne."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
  s.sprawdzSymulator();
}

TEST(PepSim, ApprovedSaleRecordsTheItems) {
  Stanowisko s(Protokol::Pep, Scenariusz::Akceptacja);
  long double k = 15.00L;
  // The amount is passed by reference and may be overwritten with the amount the terminal reports.
  // Here 15.00 stays 15.00, while the `InnaKwota` scenario below turns it into 7.5.
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_DOUBLE_EQ(static_cast<double>(k), 15.0);
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  const std::string xml = s.zapis.wiersze[0].POTW.toStdString();
  EXPECT_NE(xml.find("<platnosc Status=\"0\" Protokol=\"PEP\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TLV Tag=\"DF02\">1500</TLV>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TLV Tag=\"8A\">3030</TLV>"), std::string::npos) << xml;
  EXPECT_EQ(s.statusy.back(), "transakcja zakończona poprawnie - akceptacja");
  EXPECT_FALSE(s.przerwij.isVisible());
  s.sprawdzSymulator();
}

TEST(PepSim, AnotherApprovedAmountIsHandedBack) {
  Stanowisko s(Protokol::Pep, Scenariusz::InnaKwota);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  EXPECT_DOUBLE_EQ(static_cast<double>(k), 7.5);
}

TEST(PepSim, DeclinedSale) {
  Stanowisko s(Protokol::Pep, Scenariusz::Odmowa);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  // A decline still writes one row, marked "N", and shows a message that joins a fixed opening
  // line with the terminal's reason.
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Płatność nieudana!\nodrzucona przez host autoryzacyjny"});
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_EQ(s.zapis.wiersze[0].STATUS, "N");
}

TEST(PepSim, ForeignCurrencyQuestion) {
  // Both answers run on a fresh station: the payment result follows the cashier's answer, and the
  // question is counted once either way.
  for (const bool tak : {true, false}) {
    Stanowisko s(Protokol::Pep, Scenariusz::Pytanie);
    s.odpowiedzTak = tak;
    long double k = 15.00L;
    EXPECT_EQ(s.term->realizuj_platnosc(k), tak);
    EXPECT_EQ(s.pytania, 1);
    EXPECT_NE(std::find(s.statusy.begin(), s.statusy.end(), "zrealizować płatność w walucie obcej?"),
              s.statusy.end());
    s.sprawdzSymulator();
  }
}

TEST(PepSim, AbortSendsTheCancelMessage) {
  Stanowisko s(Protokol::Pep, Scenariusz::Akceptacja);
  // Once the abort control becomes visible, the click is posted with zero delay. It is then
  // delivered from the event loop while `realizuj_platnosc` is still waiting, as a real button
  // press would be.
  s.przerwij.onChange = [&] {
    if (s.przerwij.isVisible()) QTimer::singleShot(0, [&] { s.term->przerwijClick(); });
  };
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  const auto o = s.sym->odebrane();
  // The simulator's received list must contain the cancel message.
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

TEST(PepSim, SilenceAfterTheSaleSendsCancelAndTimesOut) {
  Stanowisko s(Protokol::Pep, Scenariusz::Cisza);
  long double k = 15.00L;
  // When the terminal goes silent after the sale request, the driver sends the cancel message last
  // and reports a timeout without writing any row.
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Upłynął czas oczekiwania!"});
  EXPECT_TRUE(s.zapis.wiersze.empty());
  const auto o = s.sym->odebrane();
  EXPECT_EQ(o.back(), "UP00190");
}
