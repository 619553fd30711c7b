// The main window's ways out: the log-in loop when the database fails, a
// close request from outside the program, and a step that fails with the
// wait window up.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "app/ui/main_window.h"

namespace vardum::app {
namespace {

// The one database error text of these tests: the scripted log-in fails with it and the rights
// check throws it, and each test expects it back as the message shown to the operator.
const char* const kBladBazy = "Brak uprawnień do tabeli PRAWA_OPERATOROW";

// Starts from an emptied operator record and sets only the id and the name; the name goes through
// UTF-8 so Polish letters reach the window intact.
R_oper operatorNr(int id, const char* nazwisko) {
  R_oper r = wyczyscWynik({});
  r.id = id;
  r.nazwisko = QString::fromUtf8(nazwisko);
  return r;
}

// Operator 7 holds right 149; the rights check fails the first
// `bledy_prawa` times with a database error.
class Operatorzy : public OperatorStore {
 public:
  int bledy_prawa = 0;
  // The look-up finds nobody and recording a log-in does nothing, so in these tests only the
  // scripted prompt and the rights check decide who works.
  std::optional<WierszOperatora> znajdz(const Wejscie&) override { return std::nullopt; }
  void zapiszLogowanie(int, const QString&, int) override {}
  bool maPrawo(int id, const QList<int>& prawa) override {
    // Each throw uses up one failure: with bledy_prawa = 1 the first check throws and leaves 0,
    // and the second check answers from the id and the rights list.
    if (bledy_prawa > 0) {
      --bledy_prawa;
      throw std::runtime_error(kBladBazy);
    }
    return id == 7 && prawa.contains(prawo::kPracaNaStanowisku1);
  }
};

// No receipt is ever open and deposits always count as defined; only the open-tables answer is
// steered, through otwarte_stoliki.
class Baza : public BazaOkna {
 public:
  bool otwarte_stoliki = false;
  bool paragonOtwarty(int, const QString&) override { return false; }
  bool otwarteStoliki(const QString&, const QString&) override { return otwarte_stoliki; }
  bool kaucjeZdefiniowane(int) override { return true; }
};

// Remembers, for every message and question, whether a wait window was up.
class Dialogi : public ScriptedDialogs {
 public:
  // One entry per question, appended before the scripted answer is taken, so its order follows the
  // order the questions were asked.
  QList<bool> czekaj_przy_pytaniu;
  bool pytanie(bool dwa, const QString& tekst, bool tak) override {
    czekaj_przy_pytaniu.append(czekajOtwarte());
    return ScriptedDialogs::pytanie(dwa, tekst, tak);
  }
};

class OknoGlowne : public ::testing::Test {
 protected:
  // Error messages go to this fixture's dialogs for each test; TearDown clears the hook again
  // because dialogi is destroyed with the fixture.
  void SetUp() override { ustawObslugeBledow(nullptr, &dialogi); }
  void TearDown() override { ustawObslugeBledow(nullptr, nullptr); }

  // A window on bar BAR1, station 2, with the client lock and the table-settlement check on and
  // letter A first; zastosujUstawienia runs before the window is handed over. Tablet printing
  // stays off unless asked for.
  std::unique_ptr<TJXT_vardum> okno(Okna okna = {}, bool tablety = false) {
    StanStacji s;
    s.tabletWydruk = tablety;
    s.bar = "BAR1";
    s.numerStanowiska = 2;
    s.blokowanieStacjiKlienckiej = true;
    s.sprawdzanieRozliczeniaStolikow = true;
    s.litery[0] = QChar('A');
    auto o = std::make_unique<TJXT_vardum>(s, dialogi, operatorzy, logowanie, baza, std::move(okna));
    o->zastosujUstawienia();
    return o;
  }

  Dialogi dialogi;
  Operatorzy operatorzy;
  ScriptedLoginPrompt logowanie;
  Baza baza;
};

TEST_F(OknoGlowne, DatabaseErrorInTheLogInLoopIsShownAndTheLogInAskedAgain) {
  struct Przypadek {
    const char* nazwa;
    bool startowa;
    bool blad_logowania;  // else the rights check fails
  };
  for (const Przypadek p : {Przypadek{"start-up, log-in", true, true},
                            {"start-up, rights", true, false},
                            {"lock, log-in", false, true},
                            {"lock, rights", false, false}}) {
    SCOPED_TRACE(p.nazwa);
    dialogi.wyczysc();
    logowanie.wyczysc();
    auto o = okno();
    // A previous operator is set so the expected name shows that the log-in replaced it.
    o->jxt_operator = operatorNr(3, "Poprzedni");
    // Either the first prompt fails outright, or it logs operator 7 in and the rights check then
    // throws once; in both cases the second prompt logs operator 7 in and passes, which makes two
    // prompt openings.
    if (p.blad_logowania) {
      logowanie.zawiedzie(kBladBazy);
    } else {
      logowanie.zaloguje(operatorNr(7, "Anna Kowalska"));
      operatorzy.bledy_prawa = 1;
    }
    logowanie.zaloguje(operatorNr(7, "Anna Kowalska"));
    // An interval of 1 stands for the start-up run and 5000 for a lock; only the start-up run adds
    // the quit question after the error, as the expected texts below show.
    o->blokowanie->setInterval(p.startowa ? 1 : 5000);

    o->blokowanieTimer();

    // Nobody works at the station until someone authorised logs in.
    EXPECT_EQ(logowanie.otwarcia(), 2);
    EXPECT_EQ(o->jxt_operator.nazwisko, QString::fromUtf8("Anna Kowalska"));
    EXPECT_FALSE(o->koniecProgramu());
    QStringList oczekiwane{QString::fromUtf8(kBladBazy)};
    if (p.startowa) oczekiwane << QString::fromUtf8(kPytanieKoniec);
    EXPECT_EQ(dialogi.teksty(), oczekiwane);
    EXPECT_TRUE(o->blokowanie->isActive());
  }
}

TEST_F(OknoGlowne, DatabaseErrorAtStartUpThenQuitEndsWithoutAnOperator) {
  auto o = okno();
  logowanie.zawiedzie(kBladBazy);
  // Yes to the quit question that follows the start-up error: the program ends and nobody is
  // logged in.
  dialogi.odpowiedz({true});
  o->blokowanie->setInterval(1);
  o->blokowanieTimer();
  EXPECT_TRUE(o->koniecProgramu());
  EXPECT_FALSE(o->jxt_operator.zalogowany());
}

// What the window manager sends for Alt+F4 or its close button: a close
// event that reaches the widget as spontaneous.
bool zamknijZZewnatrz(QWidget& w) {
  QCloseEvent e;
  QCoreApplication::sendEvent(w.windowHandle(), &e);
  // True when the window let itself be closed.
  return e.isAccepted();
}

TEST_F(OknoGlowne, CloseRequestTakesTheExitButtonsRoad) {
  struct Przypadek {
    const char* nazwa;
    bool odpowiedz_tak;
    bool otwarte_stoliki;
    bool zamknieta;
    QStringList teksty;
  };
  const QString pytanie = QString::fromUtf8(kPytanieKoniec);
  const QString stoliki = QString::fromUtf8(kNieRozliczonoZamknij);
  // No keeps the window; yes with open tables shows the extra message and still keeps it; a plain
  // yes closes it and emits zamykanie once.
  for (const Przypadek& p : {Przypadek{"no", false, false, false, {pytanie}},
                             Przypadek{"yes, open tables", true, true, false, {pytanie, stoliki}},
                             Przypadek{"yes", true, false, true, {pytanie}}}) {
    SCOPED_TRACE(p.nazwa);
    dialogi.wyczysc();
    dialogi.odpowiedz({p.odpowiedz_tak});
    baza.otwarte_stoliki = p.otwarte_stoliki;
    auto o = okno();
    o->jxt_operator = operatorNr(7, "Anna Kowalska");
    o->show();
    QSignalSpy zamykanie(o.get(), &TJXT_vardum::zamykanie);

    EXPECT_EQ(zamknijZZewnatrz(*o), p.zamknieta);

    EXPECT_EQ(dialogi.teksty(), p.teksty);
    EXPECT_EQ(o->isVisible(), !p.zamknieta);
    // Only a close the operator agreed to is a normal end.
    EXPECT_EQ(zamykanie.count(), p.zamknieta ? 1 : 0);
    // A refused close leaves the lock timer running.
    if (!p.zamknieta) EXPECT_TRUE(o->blokowanie->isActive());
  }
}

// A key the code field does not take comes back up to the window; it must
// not be handed to the field again (that recursed until the stack ran out).
TEST_F(OknoGlowne, KeysTheCodeFieldDoesNotTakeEndAtOnce) {
  auto o = okno();
  o->show();
  // Modifier and function keys the code field ignores; before the change these recursed, so
  // reaching the next line is itself the check.
  for (const auto& [klawisz, mod] :
       {std::pair{Qt::Key_Shift, Qt::ShiftModifier}, std::pair{Qt::Key_F5, Qt::NoModifier},
        std::pair{Qt::Key_F12, Qt::ShiftModifier}, std::pair{Qt::Key_Control, Qt::ControlModifier}}) {
    QKeyEvent e(QEvent::KeyPress, klawisz, mod);
    QApplication::sendEvent(o.get(), &e);
  }
  // A character still lands in the code field.
  QKeyEvent a(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(o.get(), &a);
  auto* pole = o->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  ASSERT_NE(pole, nullptr);
  EXPECT_EQ(pole->text(), QStringLiteral("5"));
}

TEST_F(OknoGlowne, ProgramsOwnEndClosesWithoutAsking) {
  auto o = okno();
  o->show();
  QSignalSpy zamykanie(o.get(), &TJXT_vardum::zamykanie);
  EXPECT_TRUE(o->close());
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  EXPECT_EQ(zamykanie.count(), 0);
}

TEST_F(OknoGlowne, FailedStepClosesTheWaitWindowBeforeTheMessageAndRestoresTheLock) {
  // Each case puts this throwing step into one window factory and then triggers that window the
  // way the station does.
  const auto blad = [] { throw std::runtime_error("Błąd odczytu"); };
  struct Przypadek {
    const char* nazwa;
    std::function<void(Okna&)> ustaw;
    std::function<void(TJXT_vardum&)> akcja;
  };
  const std::vector<Przypadek> przypadki{
      {"tables", [&](Okna& k) { k.stoliki = blad; }, [](TJXT_vardum& o) { o.JvTransparentButton1->click(); }},
      {"history", [&](Okna& k) { k.historia = blad; }, [](TJXT_vardum& o) { o.historia_sprzedazy->click(); }},
      {"product list",
       [&](Okna& k) {
         // The list factory must return an int, so the lambda throws first and the return only
         // satisfies the signature.
         k.lista = [&](QChar, const QString&, bool) -> int {
           blad();
           return 0;
         };
       },
       [](TJXT_vardum& o) { chronione([&] { o.kategoria(1); }); }},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    dialogi.wyczysc();
    dialogi.czekaj_przy_pytaniu.clear();
    Okna k;
    p.ustaw(k);
    auto o = okno(std::move(k));

    p.akcja(*o);

    EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8("Błąd odczytu")});
    // The single question was asked with no wait window open, and none is left open afterwards.
    EXPECT_EQ(dialogi.czekaj_przy_pytaniu, QList<bool>{false});
    EXPECT_FALSE(dialogi.czekajOtwarte());
    EXPECT_TRUE(o->blokowanie->isActive());
  }
}

TEST_F(OknoGlowne, TabletPrintingTickRunsWithTheTimerOffAndStopsForGoodWithoutConnection) {
  bool polaczenie = true;
  int ticki = 0;
  bool wlaczonyWTrakcie = true;
  TJXT_vardum* wskaznik = nullptr;
  Okna k;
  // Counts ticks and notes whether the timer ran during the tick; the return value tells the
  // window whether the connection is still there.
  k.wydruki_tabletow = [&] {
    ++ticki;
    wlaczonyWTrakcie = wskaznik->TimerDrukowanie->isActive();
    return polaczenie;
  };
  auto o = okno(std::move(k), true);
  wskaznik = o.get();
  ASSERT_TRUE(o->TimerDrukowanie->isActive());
  EXPECT_EQ(o->TimerDrukowanie->interval(), 5000);
  // Invoking the timeout signal directly runs the tick at once, without waiting 5000 ms.
  ASSERT_TRUE(QMetaObject::invokeMethod(o->TimerDrukowanie, "timeout"));
  EXPECT_EQ(ticki, 1);
  // The timer is off while the tick runs and back on after it, so a slow tick cannot overlap the
  // next one.
  EXPECT_FALSE(wlaczonyWTrakcie);
  EXPECT_TRUE(o->TimerDrukowanie->isActive());

  // A tick that reports no connection stops the timer and it is not restarted.
  polaczenie = false;  // the tick found the connection closed
  ASSERT_TRUE(QMetaObject::invokeMethod(o->TimerDrukowanie, "timeout"));
  EXPECT_EQ(ticki, 2);
  EXPECT_FALSE(o->TimerDrukowanie->isActive());

  // Without tablet printing the timer is off.
  EXPECT_FALSE(okno()->TimerDrukowanie->isActive());
}

}  // namespace
}  // namespace vardum::app
