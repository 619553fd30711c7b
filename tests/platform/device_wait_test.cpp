// The shared device wait: which waits may start while another one pumps
// events.
#include "platform/device_wait.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace vardum::platform;

namespace {

DeviceWait jak(const void* rozmowa, UserInput wejscie) {
  DeviceWait w;
  w.conversation = rozmowa;
  w.input = wejscie;
  w.stepMs = 1;
  return w;
}

// Runs an outer wait of `zewnetrzna`; from a timer inside it, tries a wait of
// `wewnetrzna` and reports whether that one ran (its ready() was reached
// after the guard) and whether the outer one was seen in progress.
struct Zagniezdzenie {
  bool wewnetrznaRuszyla = false;
  bool wTrakcie = false;
};

Zagniezdzenie sprobuj(const DeviceWait& zewnetrzna, const DeviceWait& wewnetrzna) {
  Zagniezdzenie z;
  bool koniec = false;
  QTimer::singleShot(0, [&] {
    z.wTrakcie = deviceConversationInProgress();
    int wywolania = 0;
    // ready() is asked once before the guard; a second call means the wait
    // was let in.
    waitForDevice(wewnetrzna, 1000, [&] { return ++wywolania > 1; });
    z.wewnetrznaRuszyla = wywolania > 1;
    koniec = true;
  });
  EXPECT_TRUE(waitForDevice(zewnetrzna, 60000, [&] { return koniec; }));
  return z;
}

}  // namespace

TEST(DeviceWait, NestedConversationsAreRefused) {
  int fiskalna = 0, terminal = 0, inny_terminal = 0;
  const struct {
    const char* opis;
    DeviceWait zewnetrzna, wewnetrzna;
    bool ruszyla;
  } przypadki[] = {
      // A printout holds everything else back, even itself.
      {"fiscal in fiscal", jak(&fiskalna, UserInput::Held), jak(&fiskalna, UserInput::Held), false},
      {"terminal in fiscal", jak(&fiskalna, UserInput::Held), jak(&terminal, UserInput::Passed), false},
      // The cashier's answer during a payment belongs to the payment.
      {"same terminal", jak(&terminal, UserInput::Passed), jak(&terminal, UserInput::Passed), true},
      {"fiscal in terminal", jak(&terminal, UserInput::Passed), jak(&fiskalna, UserInput::Held), false},
      {"other terminal", jak(&terminal, UserInput::Passed), jak(&inny_terminal, UserInput::Passed), false},
  };
  for (const auto& p : przypadki) {
    const Zagniezdzenie z = sprobuj(p.zewnetrzna, p.wewnetrzna);
    EXPECT_TRUE(z.wTrakcie) << p.opis;
    EXPECT_EQ(z.wewnetrznaRuszyla, p.ruszyla) << p.opis;
    EXPECT_FALSE(deviceConversationInProgress()) << p.opis;
    EXPECT_TRUE(deviceWaitAllowed(&fiskalna));
  }
}

TEST(DeviceWait, ReadyAtOnceNeedsNoPermission) {
  int a = 0, b = 0;
  bool wynik = false;
  bool koniec = false;
  QTimer::singleShot(0, [&] {
    wynik = waitForDevice(jak(&b, UserInput::Held), 1000, [] { return true; });
    koniec = true;
  });
  waitForDevice(jak(&a, UserInput::Held), 60000, [&] { return koniec; });
  EXPECT_TRUE(wynik);
}

TEST(DeviceWait, PauseRefusedInsideAnotherConversation) {
  int a = 0, b = 0;
  bool pauza = true;
  bool koniec = false;
  QTimer::singleShot(0, [&] {
    pauza = devicePause(jak(&b, UserInput::Passed), 10);
    koniec = true;
  });
  waitForDevice(jak(&a, UserInput::Held), 60000, [&] { return koniec; });
  EXPECT_FALSE(pauza);
  EXPECT_TRUE(devicePause(jak(&a, UserInput::Passed), 1));
}
