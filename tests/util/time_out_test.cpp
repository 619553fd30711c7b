/*
 * Drives the time-out logic with hand-made state snapshots and clock values in milliseconds, with
 * no real timer involved. It covers the countdown with its caption suffix, flashing and the end,
 * restarts on activity, and a window caption changed from outside.
 */
#include <gtest/gtest.h>

#include "util/time_out.h"

using namespace vardum::util;

TEST(TimeOut, CountsDownFlashesAndEnds) {
  TimeOutLogika t;
  t.TimeOutFlash = 5;
  t.Caption = "Zamknięcie za ";
  t.setEnabled(true, 0);
  TimeOutLogika::Stan s;
  s.podpis_okna = "Pytanie";
  s.teraz_ms = 539'000;
  auto w = t.tick(s);
  // Enabled at 0 with the default of 600 s, so at 539 s there are 61 s left; the caption is left
  // as it is there, while at 59 s the countdown is appended.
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
  // With no activity the full 600 s have run out; a hidden window, another active window of ours
  // or an open popup restart the count, and input at 500 s leaves 500 s from then.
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
  // Passing back the caption the logic itself wrote keeps "B" as the base, so the suffix is
  // replaced rather than stacked.
  s.podpis_okna = "B 0:00:29";
  s.teraz_ms = 2000;
  EXPECT_EQ(t.tick(s).podpis, "B 0:00:28");
}
