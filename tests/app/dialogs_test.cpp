/*
 * Checks the pure logic behind the question and wait dialogs and the on-screen keyboard without
 * opening any window: canned texts and text clean-up, wait texts, line breaking and font fitting,
 * the Enter rule, the scripted dialog double, and the keyboard's modifier state. Most tests are
 * tables of input and expected output. The keyboard tests build a fresh KlawiaturaLogika for each
 * case so modifier state cannot leak from one case into the next.
 */
#include <gtest/gtest.h>

#include "session/dialogs.h"
#include "widgets/keyboard.h"

using namespace vardum::widgets;
using namespace vardum::session;

TEST(Pytanie, CannedTextsAndCleanUp) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"3", "Nie masz uprawnień!"},
      {"1", "Jesteś pewien, że chcesz skasować aktualna pozycję?"},
      {"5", "Brak pozycji do wyświetlenia! [PUSTO]"},
      {"6", "6"},
      {" 3 ", "3"},  // only the bare digit is a canned text
      {"  Ala   ma    kota  ", "Ala ma kota"},
      {"Linia 1\n\rLinia 2", "Linia 1\r\nLinia 2"},
  };
  // Each row's input is streamed into the failure message, so a failing row can be told apart; a
  // digit with no canned text, such as 6, comes back unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(tekstPytania(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Pytanie, WaitTexts) {
  EXPECT_EQ(tekstCzekaj(17), QString::fromUtf8("Czekaj ! Przygotowuje dane ..."));
  EXPECT_EQ(tekstCzekaj(7), QString::fromUtf8("Aktualizacja ! Proszę czekać!"));
  EXPECT_EQ(tekstCzekaj(0), QString::fromUtf8("Czekaj ! Po prostu czekaj ..."));
  // Numbers with no text of their own, here 20 and -1, must give one and the same fallback text.
  EXPECT_EQ(tekstCzekaj(20), tekstCzekaj(-1));
}

TEST(Pytanie, BreakAtBlankNearestMiddle) {
  // The 22-character text has its middle at 11 and blanks at 4, 9, 12 and 17; the blank at 12 is
  // nearest, so it becomes the \r\n.
  EXPECT_EQ(podzielWPolowie("aaaa bbbb cc dddd eeee"), "aaaa bbbb cc\r\ndddd eeee");
  // With only one blank the break goes there, however far it is from the middle, and a text
  // without any blank is left as it is.
  EXPECT_EQ(podzielWPolowie("a bbbbbbbbbbbbbbbbb"), "a\r\nbbbbbbbbbbbbbbbbb");
  EXPECT_EQ(podzielWPolowie("bezspacji"), "bezspacji");
}

// Each character is `r` pixels wide at size r.
static int miara(const QString& l, int r) { return static_cast<int>(l.size()) * r; }

TEST(Pytanie, LayoutFitsAndBreaksLongSingleLine) {
  // Fits at full size: unchanged.
  auto u = ulozPytanie("krotki", 436, 32, miara);
  EXPECT_EQ(u.rozmiar, 32);
  EXPECT_EQ(u.tekst, "krotki");
  // 40 characters need size 10 (< 2/3 of 32): broken in two lines, refitted.
  const QString dlugi = "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd";
  u = ulozPytanie(dlugi, 436, 32, miara);
  EXPECT_EQ(u.tekst, "aaaaaaaaa bbbbbbbbb\r\nccccccccc ddddddddd");
  // After the break the longest line has 19 characters, so with one pixel per character per size
  // the size becomes 436 / 19 = 22 by integer division.
  EXPECT_EQ(u.rozmiar, 436 / 19);
  // A text with its own line breaks is never broken again.
  u = ulozPytanie("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nb", 436, 32, miara);
  EXPECT_EQ(u.tekst.count("\r\n"), 1);
  // The longest line decides the size: 436 divided by its length, rounded down, gives 8, and the
  // existing break is kept as the only one.
  EXPECT_EQ(u.rozmiar, 8);
  // Never below 6.
  EXPECT_EQ(dopasujRozmiar(QString(200, 'x'), 436, 32, 6, miara), 6);
}

TEST(Pytanie, EnterRule) {
  EXPECT_TRUE(enterOdpowiada(false, false));  // only "yes": Enter says yes
  EXPECT_TRUE(enterOdpowiada(true, true));
  // Enter gives the default answer when there are two buttons; with a single button it means yes
  // whatever the default.
  EXPECT_FALSE(enterOdpowiada(true, false));
}

TEST(ScriptedDialogs, RecordsAndAnswers) {
  ScriptedDialogs d;
  // Queued answers are used once each: the first question takes the queued true, and the second
  // finds the queue empty and gets false.
  d.odpowiedz({true});
  d.komunikat("3");
  EXPECT_TRUE(d.pytanie(true, "Czy?", false));
  EXPECT_FALSE(d.pytanie(true, "Czy?", false));
  // Every message and question is recorded in order, with the canned number already turned into
  // its text.
  EXPECT_EQ(d.teksty(), QStringList({QString::fromUtf8("Nie masz uprawnień!"), "Czy?", "Czy?"}));
  d.czekaj(17);
  d.czekaj(3);
  // Several czekaj calls leave the wait state open, and one czekaj_off closes it.
  EXPECT_TRUE(d.czekajOtwarte());
  d.czekaj_off();
  EXPECT_FALSE(d.czekajOtwarte());
}

// Only keys that produce a character add to the result; modifier presses return another action
// type and add nothing.
static QString wpisz(KlawiaturaLogika& k, std::initializer_list<const char*> klawisze) {
  QString out;
  for (const char* n : klawisze) {
    auto a = k.nacisnij(n);
    if (a.typ == KlawiaturaLogika::Akcja::Znak) out += a.tekst;
  }
  return out;
}

TEST(Klawiatura, Modifiers) {
  struct Case {
    std::initializer_list<const char*> klawisze;
    const char* wynik;
  } cases[] = {
      {{"btnlshift", "btna", "btna"}, "Aa"},          // Shift releases after one key
      {{"btncaps", "btna", "btnb"}, "AB"},            // Caps stays
      {{"btnlalt", "btnl", "btnl"}, "łl"},            // Alt releases after one key
      {{"btncaps", "btnalt", "btnz", "btnx"}, "ŻX"},  // Polish upper case with Caps
      {{"btnshift", "btnlalt", "btnc"}, "Ć"},
      {{"btncaps", "btnshift", "btn1"}, "1"},            // Shift ignored while Caps is on
      {{"btnlshift", "btncaps", "btn2", "btnq"}, "2Q"},  // Caps switches Shift off
      {{"btnshift", "btnplus", "btnmin", "btnlshift", "btnmin"}, "=-_"},
      {{"btnlshift", "btnlshift", "btna"}, "a"},  // Shift toggles
      {{"btnshift", "btnspac", "btna"}, " a"},    // the space bar releases Shift
      {{"btnlshift", "btnslash", "btncudz", "btntyld"}, "?'`"},
  };
  for (const auto& c : cases) {
    // A new keyboard for each case, so a Caps or Shift left on by one case cannot change the next.
    KlawiaturaLogika k;
    EXPECT_EQ(wpisz(k, c.klawisze), QString::fromUtf8(c.wynik)) << c.wynik;
  }
}

TEST(Klawiatura, CaptionsFollowModifiersAndTwinsShowTheSame) {
  KlawiaturaLogika k;
  EXPECT_EQ(k.napis("btn2"), "2");
  EXPECT_EQ(k.napis("btnnawlew"), "[");
  k.nacisnij("btnshift");
  EXPECT_TRUE(k.wcisniety("btnlshift"));
  // Pressing one Shift shows both Shift keys as pressed, because the two keys share one state.
  EXPECT_TRUE(k.wcisniety("btnshift"));
  EXPECT_EQ(k.napis("btn2"), "@");
  EXPECT_EQ(k.napis("btnnawlew"), "{");
  EXPECT_EQ(k.napis("btnbslash"), "|");
  EXPECT_EQ(k.napis("btnq"), "Q");
  k.nacisnij("btnlalt");
  EXPECT_EQ(k.napis("btne"), QString::fromUtf8("Ę"));
  // Alt changes only letters that have a Polish form; q keeps its Shift caption Q.
  EXPECT_EQ(k.napis("btnq"), "Q");
  EXPECT_EQ(k.napis("btnwyczysc"), QString::fromUtf8("Wyczyść"));
  auto a = k.nacisnij("btnwyczysc");
  EXPECT_EQ(a.typ, KlawiaturaLogika::Akcja::Wyczysc);
  // The clear key is an action of its own and also releases both Alt and Shift.
  EXPECT_FALSE(k.alt());
  EXPECT_FALSE(k.shift());
}
