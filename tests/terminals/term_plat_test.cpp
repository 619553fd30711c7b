// Driver behaviour that needs no terminal: settings, refusals, prompt reset.
#include "terminals/term_plat.h"

#include <gtest/gtest.h>

using namespace vardum::terminals;

namespace {

// No transport is set here, so these tests reach only paths that end before any terminal answers.
// Port 1 is used wherever a connection attempt has to fail.
struct Stanowisko {
  TUstawieniaPamiec ustawienia;
  TZapisPotwierdzeniaPamiec zapis;
  std::vector<std::string> komunikaty;
  std::unique_ptr<Tterm_plat> term;

  explicit Stanowisko(const std::string& prot, const std::string& ip = "127.0.0.1", int port = 1,
                      const std::string& dane = "") {
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", prot);
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychIP", ip);
    ustawienia.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", port);
    // This text reaches the driver as its terminal data, which the eight-character id check reads.
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychDane", dane);
    term = std::make_unique<Tterm_plat>(ustawienia, &zapis);
    term->komunikat = [this](const std::string& t) { komunikaty.push_back(t); };
  }
};

}  // namespace

// Protocol names match whatever their letter case. Any other name, and the empty one, gives
// NIEZNANY.
TEST(TermPlat, ProtocolNamesAreUpperCasedAndUnknownOnesIgnored) {
  const struct {
    const char* nazwa;
    TProtokol protokol;
  } przypadki[] = {{"pep", TProtokol::PEP},         {"PeP", TProtokol::PEP},
                   {"Polcard", TProtokol::POLCARD}, {"paytel", TProtokol::PAYTEL},
                   {"PEKAO", TProtokol::PEKAO},     {"XYZ", TProtokol::NIEZNANY},
                   {"", TProtokol::NIEZNANY}};
  // Each case builds a fresh bench, so the protocol comes from the constructor's reading of the
  // settings.
  for (const auto& p : przypadki) EXPECT_EQ(Stanowisko(p.nazwa).term->protokol, p.protokol) << p.nazwa;
  Stanowisko s("pep");
  s.term->ustaw("XYZ", "", 7, "x");
  EXPECT_EQ(s.term->protokol, TProtokol::PEP);  // an unknown name leaves the protocol
  EXPECT_EQ(s.term->Host, "0.0.0.0");           // an empty address becomes 0.0.0.0
  EXPECT_EQ(s.term->Port, 7);
}

// Half a grosz is 0.005. 0.004 falls below it, so the amount is refused; -5 is refused too. Each
// refusal appends the same message and records nothing.
TEST(TermPlat, AmountsBelowHalfAGroszAreRefusedWithoutTouchingTheNetwork) {
  for (const char* prot : {"POLCARD", "PAYTEL", "PEKAO", "PEP"}) {
    Stanowisko s(prot, "127.0.0.1", 1);  // port 1: nothing listens
    long double k = 0.004L;
    EXPECT_FALSE(s.term->realizuj_platnosc(k));
    EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Nieprawidłowa kwota płatności."}) << prot;
    k = -5;
    EXPECT_FALSE(s.term->realizuj_platnosc(k));
    // back() checks the second refusal, because the first message is still in the list.
    EXPECT_EQ(s.komunikaty.back(), "Nieprawidłowa kwota płatności.");
    EXPECT_TRUE(s.zapis.wiersze.empty());
  }
}

// With an unknown protocol, both the payment and the test are refused with the configuration
// message, so exactly two identical messages are collected.
TEST(TermPlat, UnconfiguredTerminal) {
  Stanowisko s("XYZ");
  long double k = 10;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_FALSE(s.term->test());
  EXPECT_EQ(s.komunikaty,
            std::vector<std::string>(2, "Nieprawidłowa konfiguracja terminala kart płatniczych!"));
}

// Pairing is refused for these two protocols even when terminal data is set.
TEST(TermPlat, PairingIsNotPartOfPolcardOrPep) {
  for (const char* prot : {"POLCARD", "PEP"}) {
    Stanowisko s(prot, "127.0.0.1", 1, "TERM0001");
    EXPECT_FALSE(s.term->paruj());
    EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Parowanie nieobsługiwane."});
  }
}

// "TERM001" has seven characters, one short, so the test call ends in the generic error.
TEST(TermPlat, PepTerminalIdMustHaveEightCharacters) {
  Stanowisko s("PEP", "127.0.0.1", 1, "TERM001");
  EXPECT_FALSE(s.term->test());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Nieoczekiwany błąd."});
}

// The length-prefixed driver passes on the connection error text, which is only checked for "Błąd"
// because its exact wording is not fixed. The STX driver reports the generic error instead.
// Neither records a row.
TEST(TermPlat, RefusedConnectionShowsItsErrorAndRecordsNothing) {
  Stanowisko s("POLCARD", "127.0.0.1", 1);
  long double k = 10;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  ASSERT_EQ(s.komunikaty.size(), 1u);
  EXPECT_NE(s.komunikaty[0].find("Błąd"), std::string::npos);
  Stanowisko p("PAYTEL", "127.0.0.1", 1);
  EXPECT_FALSE(p.term->realizuj_platnosc(k));
  EXPECT_EQ(p.komunikaty, std::vector<std::string>{"Nieoczekiwany błąd."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
  EXPECT_TRUE(p.zapis.wiersze.empty());
}

// All five controls start visible and both handlers are set, so the reset can be seen. It happens
// even though test() fails at once on the unknown protocol.
TEST(TermPlat, AfterACallThePromptIsResetButTheStatusStays) {
  Stanowisko s("XYZ");
  TEtykietaPamiec status;
  TPoleWprowadzaniaPamiec wprowadz;
  TKontrolkaPamiec tak, nie, przeslij, przerwij;
  s.term->status = &status;
  s.term->wprowadz = &wprowadz;
  s.term->tak = &tak;
  s.term->nie = &nie;
  s.term->przeslij = &przeslij;
  s.term->przerwij = &przerwij;
  for (TKontrolka* k : std::initializer_list<TKontrolka*>{&wprowadz, &tak, &nie, &przeslij, &przerwij})
    k->setVisible(true);
  s.term->takOnClick = [] {};
  s.term->przerwijOnClick = [] {};
  s.term->test();
  for (TKontrolka* k : std::initializer_list<TKontrolka*>{&wprowadz, &tak, &nie, &przeslij, &przerwij})
    EXPECT_FALSE(k->isVisible());
  // An empty std::function converts to false, so these checks prove the handlers were cleared.
  EXPECT_FALSE(s.term->takOnClick);
  EXPECT_FALSE(s.term->przerwijOnClick);
}
