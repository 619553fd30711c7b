#include <gtest/gtest.h>

#include "session/dialogs.h"
#include "app/keyboard.h"
#include "app/time_out.h"

using namespace vardum::app;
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
  for (const auto& c : cases)
    EXPECT_EQ(tekstPytania(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Pytanie, WaitTexts) {
  EXPECT_EQ(tekstCzekaj(17), QString::fromUtf8("Czekaj ! Przygotowuje dane ..."));
  EXPECT_EQ(tekstCzekaj(7), QString::fromUtf8("Aktualizacja ! Proszę czekać!"));
  EXPECT_EQ(tekstCzekaj(0), QString::fromUtf8("Czekaj ! Po prostu czekaj ..."));
  EXPECT_EQ(tekstCzekaj(20), tekstCzekaj(-1));
}

TEST(Pytanie, BreakAtBlankNearestMiddle) {
  EXPECT_EQ(podzielWPolowie("aaaa bbbb cc dddd eeee"), "aaaa bbbb cc\r\ndddd eeee");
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
  EXPECT_EQ(u.rozmiar, 436 / 19);
  // A text with its own line breaks is never broken again.
  u = ulozPytanie("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nb", 436, 32, miara);
  EXPECT_EQ(u.tekst.count("\r\n"), 1);
  EXPECT_EQ(u.rozmiar, 8);
  // Never below 6.
  EXPECT_EQ(dopasujRozmiar(QString(200, 'x'), 436, 32, 6, miara), 6);
}

TEST(Pytanie, EnterRule) {
  EXPECT_TRUE(enterOdpowiada(false, false));  // only "yes": Enter says yes
  EXPECT_TRUE(enterOdpowiada(true, true));
  EXPECT_FALSE(enterOdpowiada(true, false));
}

TEST(ScriptedDialogs, RecordsAndAnswers) {
  ScriptedDialogs d;
  d.odpowiedz({true});
  d.komunikat("3");
  EXPECT_TRUE(d.pytanie(true, "Czy?", false));
  EXPECT_FALSE(d.pytanie(true, "Czy?", false));
  EXPECT_EQ(d.teksty(), QStringList({QString::fromUtf8("Nie masz uprawnień!"), "Czy?", "Czy?"}));
  d.czekaj(17);
  d.czekaj(3);
  EXPECT_TRUE(d.czekajOtwarte());
  d.czekaj_off();
  EXPECT_FALSE(d.czekajOtwarte());
}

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
  EXPECT_TRUE(k.wcisniety("btnshift"));
  EXPECT_EQ(k.napis("btn2"), "@");
  EXPECT_EQ(k.napis("btnnawlew"), "{");
  EXPECT_EQ(k.napis("btnbslash"), "|");
  EXPECT_EQ(k.napis("btnq"), "Q");
  k.nacisnij("btnlalt");
  EXPECT_EQ(k.napis("btne"), QString::fromUtf8("Ę"));
  EXPECT_EQ(k.napis("btnq"), "Q");
  EXPECT_EQ(k.napis("btnwyczysc"), QString::fromUtf8("Wyczyść"));
  auto a = k.nacisnij("btnwyczysc");
  EXPECT_EQ(a.typ, KlawiaturaLogika::Akcja::Wyczysc);
  EXPECT_FALSE(k.alt());
  EXPECT_FALSE(k.shift());
}

TEST(TimeOut, CountsDownFlashesAndEnds) {
  TimeOutLogika t;
  t.TimeOutFlash = 5;
  t.Caption = "Zamknięcie za ";
  t.setEnabled(true, 0);
  TimeOutLogika::Stan s;
  s.podpis_okna = "Pytanie";
  s.teraz_ms = 539'000;
  auto w = t.tick(s);
  EXPECT_EQ(w.pozostalo, 61);
  EXPECT_EQ(w.podpis, "Pytanie");
  s.teraz_ms = 541'000;
  w = t.tick(s);
  EXPECT_EQ(w.podpis, QString::fromUtf8("Pytanie Zamknięcie za 0:00:59"));
  EXPECT_FALSE(w.miganie);
  s.podpis_okna = w.podpis;
  s.teraz_ms = 596'000;  // 4 s left
  w = t.tick(s);
  EXPECT_TRUE(w.miganie);
  EXPECT_FALSE(w.koniec);
  s.podpis_okna = w.podpis;
  s.teraz_ms = 600'000;
  w = t.tick(s);
  EXPECT_TRUE(w.koniec);
  EXPECT_FALSE(t.enabled());
}

TEST(TimeOut, ActivityRestartsTheCount) {
  struct Case {
    const char* co;
    bool ukryte, inne, popup;
    qint64 wejscie;
    int pozostalo;
  } cases[] = {
      {"nothing", false, false, false, -1, 0},
      {"window hidden", true, false, false, -1, 600},
      {"another window of ours active", false, true, false, -1, 600},
      {"popup open", false, false, true, -1, 600},
      {"key or mouse 100 s ago", false, false, false, 500'000, 500},
  };
  for (const auto& c : cases) {
    TimeOutLogika t;
    t.setEnabled(true, 0);
    TimeOutLogika::Stan s;
    s.teraz_ms = 600'000;
    s.okno_ukryte = c.ukryte;
    s.inne_okno_aktywne = c.inne;
    s.popup_otwarty = c.popup;
    s.ostatnie_wejscie_ms = c.wejscie;
    EXPECT_EQ(t.tick(s).pozostalo, c.pozostalo) << c.co;
  }
}

TEST(TimeOut, CaptionChangedByOthersBecomesBase) {
  TimeOutLogika t;
  t.TimeOut = 30;
  t.setEnabled(true, 0);
  TimeOutLogika::Stan s{.teraz_ms = 1000, .podpis_okna = "A"};
  EXPECT_EQ(t.tick(s).podpis, "A 0:00:29");
  s.podpis_okna = "B";
  EXPECT_EQ(t.tick(s).podpis, "B 0:00:29");
  s.podpis_okna = "B 0:00:29";
  s.teraz_ms = 2000;
  EXPECT_EQ(t.tick(s).podpis, "B 0:00:28");
}
