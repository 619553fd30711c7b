// The dialogs on an offscreen screen.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/ui/password.h"
#include "widgets/keyboard_frame.h"
#include "widgets/question_dialog.h"

using namespace vardum::app;
using namespace vardum::widgets;
using namespace vardum::session;

namespace {

// Runs `co` once the next modal loop has started.
void potem(std::function<void()> co) { QTimer::singleShot(0, qApp, std::move(co)); }

// Finds the visible question window among the top-level widgets; the tests call it from inside the
// modal loop, where they hold no pointer to the window that zapytaj opens.
Tpytanie* otwartePytanie() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<Tpytanie*>(w); p && p->isVisible()) return p;
  return nullptr;
}

}  // namespace

TEST(PytanieOkno, CannedTextAndOneButton) {
  Tpytanie d(false, "3", false);
  EXPECT_EQ(d.p->text(), QString::fromUtf8("Nie masz uprawnień!"));
  EXPECT_TRUE(d.przycisk_nie->isHidden());
  // With a single button the "no" button is hidden and yes becomes the default, even though false
  // was passed as the default.
  EXPECT_TRUE(d.domyslny_TTak_FNie);
  // A short canned text keeps the label within its fixed height.
  EXPECT_LE(d.p->height(), Tpytanie::kWysokoscEtykiety);
}

TEST(PytanieOkno, AMessageInformsAndAQuestionAsks) {
  // Every plain message ("Wydrukowano zamówienie" among them) goes through
  // the one-button form.
  EXPECT_EQ(Tpytanie(false, QString::fromUtf8("Wydrukowano zamówienie "), true).rodzajIkony,
            Obrazek::Informacja);
  EXPECT_EQ(Tpytanie(true, "Czy na pewno?", true).rodzajIkony, Obrazek::Pytajnik);
  const Tpytanie info(false, "1", true), pyt(true, "1", true);
  // The two forms must draw different icon images, not only report different icon kinds.
  EXPECT_NE(info.ikona->pixmap().toImage(), pyt.ikona->pixmap().toImage());
}

TEST(PytanieOkno, LongSingleLineGoesOnTwoLines) {
  const QString dlugi = QString::fromUtf8(
      "Nie można zamknąć dnia, ponieważ na stanowisku pozostały niezafiskalizowane paragony z poprzedniej "
      "zmiany");
  Tpytanie d(true, dlugi, false);
  // The long single line is broken exactly once and its font shrunk below the full size, but never
  // below 6 pixels.
  EXPECT_EQ(d.p->text().count('\n'), 1);
  EXPECT_GE(d.p->font().pixelSize(), 6);
  EXPECT_LT(d.p->font().pixelSize(), Tpytanie::kRozmiarCzcionki);
}

TEST(PytanieOkno, EnterAndButtons) {
  struct Case {
    bool dwa;
    bool domyslny_tak;
    std::function<void(Tpytanie*)> akcja;
    bool odpowiedz;
  } cases[] = {
      {true, false, [](Tpytanie* p) { QTest::keyClick(p, Qt::Key_Return); }, false},
      {true, true, [](Tpytanie* p) { QTest::keyClick(p, Qt::Key_Enter); }, true},
      {false, false, [](Tpytanie* p) { QTest::keyClick(p, Qt::Key_Return); }, true},
      {true, false, [](Tpytanie* p) { p->przycisk_tak->click(); }, true},
      {true, true, [](Tpytanie* p) { p->przycisk_nie->click(); }, false},
      // Escape and other keys do not answer; the "no" button does afterwards.
      {true, true,
       [](Tpytanie* p) {
         QTest::keyClick(p, Qt::Key_Escape);
         QTest::keyClick(p, Qt::Key_T);
         ASSERT_TRUE(p->isVisible());
         p->przycisk_nie->click();
       },
       false},
  };
  for (auto& c : cases) {
    // The action is queued before zapytaj so it runs once the modal loop has started; c stays
    // alive meanwhile because zapytaj does not return until that loop ends.
    potem([&] {
      Tpytanie* p = otwartePytanie();
      ASSERT_NE(p, nullptr);
      c.akcja(p);
    });
    // Return with two buttons and "no" as the default answers no, Enter with "yes" as the default
    // answers yes, and with one button Return answers yes.
    EXPECT_EQ(Tpytanie::zapytaj(c.dwa, "Czy na pewno?", c.domyslny_tak), c.odpowiedz);
  }
}

TEST(PytanieOkno, TimeOutAnswersNo) {
  Tpytanie d(true, "Czy?", true);
  // The question window's default timeout and flash values, in TTimeOut's own units.
  EXPECT_EQ(d.TimeOut1->TimeOut(), 600);
  EXPECT_EQ(d.TimeOut1->TimeOutFlash(), 5);
  potem([&] {
    d.TimeOut1->setTimeOut(0);
    d.TimeOut1->tick();
  });
  // Setting the timeout to zero and ticking once makes it expire at once; wykonaj then returns no
  // and hides the window, although yes was the default.
  EXPECT_FALSE(d.wykonaj());
  EXPECT_FALSE(d.isVisible());
}

TEST(CzekajOkno, OnlyOneWithTheLastMessage) {
  GuiDialogs g;
  g.czekaj(3);
  g.czekaj(17);
  int ile = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<Tczekaj*>(w)) ++ile;
  // The second czekaj reuses the open wait window and replaces its text with the one for 17, so
  // only one Tczekaj exists.
  EXPECT_EQ(ile, 1);
  ASSERT_NE(Tczekaj::biezacy(), nullptr);
  EXPECT_EQ(Tczekaj::biezacy()->napis->text(), QString::fromUtf8("Czekaj ! Przygotowuje dane ..."));
  g.czekaj_off();
  // Closing clears the current-window pointer.
  EXPECT_EQ(Tczekaj::biezacy(), nullptr);
  g.czekaj_off();  // twice is harmless
}

TEST(KlawiaturaOkno, KeysGoToTheFocusedFieldWithoutTakingFocus) {
  QWidget okno;
  auto* l = new QVBoxLayout(&okno);
  auto* pole = new QLineEdit(&okno);
  auto* drugie = new QLineEdit(&okno);
  auto* k = new Tklawiat(&okno);
  l->addWidget(pole);
  l->addWidget(drugie);
  l->addWidget(k);
  okno.show();
  QApplication::setActiveWindow(&okno);
  pole->setFocus();
  for (const char* n : {"btnlshift", "btna", "btnb", "btnlalt", "btnl", "btnspac", "btncaps", "btnalt",
                        "btnz", "btn1", "btnbkp", "btnx"})
    k->klawisz(n)->click();
  // Traced: Shift then a gives A and Shift releases, b stays lower case, Alt then l gives ł, the
  // space follows, Caps and Alt then z give Ż, 1 is typed and then erased by backspace, and x
  // under Caps gives X.
  EXPECT_EQ(pole->text(), QString::fromUtf8("Abł ŻX"));
  // Clicking keyboard buttons must not take focus away from the field being typed into.
  EXPECT_TRUE(pole->hasFocus());
  EXPECT_EQ(k->klawisz("btna")->text(), "A");  // Caps stays on
  // Both Shift keys share one colour, since they show one state.
  EXPECT_EQ(k->klawisz("btnlshift")->palette().color(QPalette::Button),
            k->klawisz("btnshift")->palette().color(QPalette::Button));
  k->klawisz("btntab")->click();
  // The tab key moves focus to the next field, and later keys follow that focus.
  EXPECT_TRUE(drugie->hasFocus());
  k->klawisz("btnq")->click();
  EXPECT_EQ(drugie->text(), "Q");
  pole->setFocus();
  k->klawisz("btnwyczysc")->click();
  // Clear empties the field that has focus.
  EXPECT_TRUE(pole->text().isEmpty());
}

namespace {
// Operator store that accepts only the one card number and records the target of each logged
// entry.
class JedenOperator : public OperatorStore {
 public:
  std::optional<WierszOperatora> znajdz(const Wejscie& w) override {
    if (w.forma == FormaWejscia::Karta && w.haslo == "12345678")
      return WierszOperatora{3, "Nowak", "AN", "", {}, "N"};
    return std::nullopt;
  }
  void zapiszLogowanie(int, const QString&, int cel) override { cele.append(cel); }
  bool maPrawo(int, const QList<int>&) override { return true; }
  QList<int> cele;
};
}  // namespace

TEST(LogowanieOkno, TypedEntryUpperCasedAndCancel) {
  JedenOperator baza;
  ScriptedDialogs d;
  {
    Tpassword okno(cel::kUstawienia, baza, d, "S", {});
    potem([&] {
      QTest::keyClicks(okno.haslo1, "*1234abc");
      EXPECT_EQ(okno.haslo1->text(), "*1234ABC");
      // Typed letters are upper-cased, and the label shows one star for each of the eight
      // characters.
      EXPECT_EQ(okno.Label1->text(), "********");
      QTest::keyClick(okno.haslo1, Qt::Key_Escape);
    });
    const R_oper r = okno.wykonaj();
    // Escape cancels with id -1 and an empty name.
    EXPECT_EQ(r.id, -1);
    EXPECT_TRUE(r.nazwisko.isEmpty());
  }
  Tpassword okno(cel::kUstawienia, baza, d, "S", {});
  potem([&] {
    QTest::keyClicks(okno.haslo1, "*999");
    QTest::keyClick(okno.haslo1, Qt::Key_Return);
  });
  // An unknown card entered with Return gives -2 and shows the wrong-password message exactly
  // once.
  EXPECT_EQ(okno.wykonaj().id, -2);
  EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8(komunikat::kZleHaslo)});
}
