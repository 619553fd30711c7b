// Protocol drivers against the scripted in-memory terminal: exact frames,
// the prescribed pauses and the frame faults, without sockets or waiting.
#include "terminals/ramki.h"
#include "terminals/term_plat.h"
#include "transport_skryptowy.h"

#include <gtest/gtest.h>

using namespace vardum::terminals;
using namespace vardum::terminals::testing;

namespace {

struct Stanowisko {
  TUstawieniaPamiec ustawienia;
  TZapisPotwierdzeniaPamiec zapis;
  std::vector<std::string> komunikaty;
  TTransportSkryptowy terminal;
  std::unique_ptr<Tterm_plat> term;

  explicit Stanowisko(const std::string& prot) {
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", prot);
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychIP", "10.0.0.9");
    ustawienia.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", 4000);
    term = std::make_unique<Tterm_plat>(ustawienia, &zapis);
    // The transport is set before any driver call, so every connection, write and wait goes
    // through the scripted terminal and is recorded.
    term->ustawTransport(&terminal);
    // Messages are appended in order, so tests compare the whole list; an empty list means the
    // driver showed nothing.
    term->komunikat = [this](const std::string& t) { komunikaty.push_back(t); };
  }
};

// The explicit length keeps every byte of the string, including FS separators and any zero bytes.
QByteArray bajty(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The text of a Polcard frame (after its two length bytes).
std::string polcard_tekst(const QByteArray& ramka) { return ramka.mid(2).toStdString(); }

}  // namespace

// The script answers the status query with a result that has no data, and answers the payment
// request with a result frame. The following data request gets no answer, which the scripted read
// reports at once as a time-out, and the driver takes that silence as approval. 15.00 is sent as
// 1500 grosze, zero-padded to twelve digits: "000000001500".
TEST(PolcardDriver, ResultWithoutDataPausesThenAsksForTheDataAndApprovesOnSilence) {
  Stanowisko s("POLCARD");
  s.terminal.skrypt = [](const QByteArray& zapis) -> std::vector<QByteArray> {
    const std::string t = polcard_tekst(zapis);
    if (t == "|2841011|0|") return {polcard_ramka("|2840000|0|")};
    // rfind at position 0 is a prefix test, so any amount field after the command matches.
    if (t.rfind("|2811011|", 0) == 0) return {polcard_ramka("|2810000|000|1|0000|0000|")};
    return {};
  };
  long double k = 15.00L;
  EXPECT_TRUE(s.term->realizuj_platnosc(k));
  ASSERT_EQ(s.terminal.polaczenia.size(), 1u);
  EXPECT_EQ(s.terminal.polaczenia[0].host, "10.0.0.9");
  EXPECT_EQ(s.terminal.polaczenia[0].port, 4000);
  // The driver asks for a 2500 ms limit on connecting.
  EXPECT_EQ(s.terminal.polaczenia[0].limitPolaczeniaMs, 2500);
  std::vector<std::string> teksty;
  for (const QByteArray& z : s.terminal.zapisy) teksty.push_back(polcard_tekst(z));
  EXPECT_EQ(teksty, (std::vector<std::string>{"|2841011|0|", "|2811011|00|000000001500|", "|2811211|"}));
  // 500 ms after connecting, 500 ms before asking for the data: both are
  // calls of the shared wait, not sleeps.
  EXPECT_EQ(s.terminal.przerwy, (std::vector<int>{500, 500}));
  // An approved payment shows no message, writes one confirmation row with status "T" and leaves
  // the connection closed.
  EXPECT_TRUE(s.komunikaty.empty());
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_EQ(s.zapis.wiersze[0].STATUS, "T");
  EXPECT_FALSE(s.terminal.polaczony());
}

// polacz records the attempt and then throws TBladTerminala with this text. The driver shows the
// text unchanged and stops before it writes or records anything.
TEST(PolcardDriver, ConnectionRefusedShowsItsTextAndSendsNothing) {
  Stanowisko s("POLCARD");
  s.terminal.bladPolaczenia = "Błąd połączenia.";
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Błąd połączenia."});
  EXPECT_TRUE(s.terminal.zapisy.empty());
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

// left(5) keeps the two length bytes and only three bytes of text, so the message stays
// incomplete. zamknijPoOdpowiedzi closes the connection at the next empty read, and the driver
// reports the closed connection.
TEST(PolcardDriver, AnswerCutOffInsideAMessageIsAnErrorBeforeAnyResult) {
  Stanowisko s("POLCARD");
  s.terminal.zamknijPoOdpowiedzi = true;
  s.terminal.skrypt = [](const QByteArray&) -> std::vector<QByteArray> {
    return {polcard_ramka("|2840000|0|").left(5)};
  };
  EXPECT_FALSE(s.term->test());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Terminal zamknął połączenie."});
}

// The reply text joins its fields with FS. XOR with 0x55 changes the last byte, so that copy fails
// the frame check, while the other copy stays intact.
TEST(PaytelDriver, FrameWithABadChecksumIsAnsweredWithNakAndReadAgain) {
  Stanowisko s("PAYTEL");
  const std::string t2 = std::string("2710") + FS + "T2" + FS + "170" + FS + FS + FS + "TERM0001" + FS;
  QByteArray zla = ramka_stx(bajty(t2));
  zla[zla.size() - 1] = static_cast<char>(zla[zla.size() - 1] ^ 0x55);
  s.terminal.skrypt = [&](const QByteArray& zapis) -> std::vector<QByteArray> {
    // Only writes longer than one byte (frames) get answers: an ACK, the bad frame, then the good
    // frame. The lone NAK and ACK bytes the driver sends get nothing back.
    if (zapis.size() > 1) return {QByteArray(1, ACK), zla, ramka_stx(bajty(t2))};
    return {};
  };
  EXPECT_TRUE(s.term->test());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Połączenie poprawne."});
  ASSERT_EQ(s.terminal.zapisy.size(), 3u);
  EXPECT_EQ(s.terminal.zapisy[0], ramka_stx(bajty(std::string("2710") + FS + "T1" + FS)));
  EXPECT_EQ(s.terminal.zapisy[1], QByteArray(1, NAK));
  EXPECT_EQ(s.terminal.zapisy[2], QByteArray(1, ACK));
  // After the answer, the driver has stored the token setting 10000.
  EXPECT_EQ(s.ustawienia.czytajLiczbe("TerminalePlatnicze", "PayTelToken", 0), 10000);
  EXPECT_EQ(s.terminal.przerwy, std::vector<int>{500});
}

// With no script set, every read finds nothing. The request is written three times with the same
// bytes, then the driver shows the generic error and records no row.
TEST(PaytelDriver, NoAcknowledgementAfterThreeWritesIsAnUnexpectedError) {
  Stanowisko s("PEKAO");
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  ASSERT_EQ(s.terminal.zapisy.size(), 3u);  // T1 three times, never acknowledged
  EXPECT_EQ(s.terminal.zapisy[0], s.terminal.zapisy[2]);
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Nieoczekiwany błąd."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
}
