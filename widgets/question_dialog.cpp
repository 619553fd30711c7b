/*
 * Builds the station's modal question or one-button message (Tpytanie) and a borderless, on-top
 * wait window (Tczekaj). Tpytanie fits its text into a fixed label by measuring it with the same
 * font it later shows. It starts its time-out only once the dialog is on screen. Every way out
 * (the two buttons, Enter, and closing by the time-out) goes through odpowiedz, which stores the
 * answer that wykonaj returns. Tczekaj keeps at most one window in s_biezacy: wlacz replaces it,
 * wylacz frees it, and the destructor clears the pointer only when it still points at itself.
 */
#include "widgets/question_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMovie>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "widgets/pictures.h"

namespace vardum::widgets {

// The dialogs' rules (texts, layout, the Enter rule) are the session's.
using namespace vardum::session;

namespace {

// Measuring and showing both use this font, so the widths ulozPytanie is given match what the
// label paints.
QFont czcionkaPytania(int rozmiar) {
  QFont f("Tahoma");
  f.setBold(true);
  f.setPixelSize(rozmiar);
  return f;
}

// Needs the final size, because it subtracts half the width and height from the work area's
// centre; with no primary screen the window stays where it is.
void wysrodkuj(QWidget* w) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect ekran = s->availableGeometry();
    w->move(ekran.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

// The button never takes keyboard focus, so Enter reaches the dialog's keyPressEvent instead of
// clicking a button.
QToolButton* przyciskObrazka(QWidget* rodzic, const char* nazwa, Obrazek o, QRect miejsce) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  b->setGeometry(miejsce);
  b->setIcon(obrazek(o, miejsce.size()));
  b->setIconSize(miejsce.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

Tpytanie::Tpytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName("pytanie");
  setFixedSize(700, 236);
  zaokraglijOkno(this);
  setWindowTitle(QString::fromUtf8("Pytanie"));

  auto* tlo = new QLabel(this);
  tlo->setGeometry(rect());
  tlo->setPixmap(tloOkna(size(), QColor(225, 235, 250)));
  // A question shows the question mark; a message (one button) only informs.
  rodzajIkony = dwa_przyciski ? Obrazek::Pytajnik : Obrazek::Informacja;
  ikona = new QLabel(this);
  ikona->setObjectName("ikona");
  ikona->setGeometry(40, 30, 160, 160);
  ikona->setPixmap(obrazek(rodzajIkony, ikona->size()));

  p = new QLabel(this);
  p->setObjectName("p");
  p->setGeometry(235, 26, kSzerokoscEtykiety, kWysokoscEtykiety);
  p->setAlignment(Qt::AlignCenter);
  p->setWordWrap(false);
  p->setTextFormat(Qt::PlainText);

  przycisk_nie = przyciskObrazka(this, "przycisk_nie", Obrazek::Nie, QRect(300, 162, 150, 64));
  przycisk_tak = przyciskObrazka(this, "przycisk_tak", Obrazek::Tak, QRect(500, 162, 150, 64));
  connect(przycisk_nie, &QToolButton::clicked, this, [this] { odpowiedz(false); });
  connect(przycisk_tak, &QToolButton::clicked, this, [this] { odpowiedz(true); });

  // Built switched off and switched on in showEvent, so time spent building and laying out is not
  // counted.
  TimeOut1 = new TTimeOut(this);
  TimeOut1->setEnabled(false);
  TimeOut1->setTimeOutFlash(5);

  domyslny_TTak_FNie = domyslny_tak;
  // A message has only Tak, so the default is forced to yes whatever the caller passed.
  if (!dwa_przyciski) {
    przycisk_nie->hide();
    przycisk_tak->move(400, 162);
    domyslny_TTak_FNie = true;
  }

  // ulozPytanie gets the label width, the design font size and a measuring function, and returns
  // the text and font size to show.
  const UkladPytania u = ulozPytanie(
      tekstPytania(tekst), kSzerokoscEtykiety, kRozmiarCzcionki,
      [](const QString& l, int r) { return QFontMetrics(czcionkaPytania(r)).horizontalAdvance(l); });
  QString pokazany = u.tekst;
  // CR LF goes first: replacing lone CR first would turn each CR LF into two line breaks.
  pokazany.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  p->setFont(czcionkaPytania(u.rozmiar));
  p->setText(pokazany);
  // The label takes its text's height, at most the design height, centred
  // vertically in its design place.
  const int h = std::min(kWysokoscEtykiety, p->sizeHint().height());
  // Example: a text 80 px high gives h = 80 and y = 26 + (129 - 80) / 2 = 50.
  p->setGeometry(235, 26 + (kWysokoscEtykiety - h) / 2, kSzerokoscEtykiety, h);
  wysrodkuj(this);
}

void Tpytanie::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Switching on restarts the count, so the dialog gets its full time from the moment it shows.
  TimeOut1->setEnabled(true);
}

bool Tpytanie::wykonaj() {
  // Cleared before each run so a dialog shown again never returns the previous answer.
  FOdpowiedz = false;
  exec();
  // exec has returned, so the timer stops ticking for a dialog no longer on screen.
  TimeOut1->setEnabled(false);
  return FOdpowiedz;
}

bool Tpytanie::zapytaj(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) {
  Tpytanie d(dwa_przyciski, tekst, domyslny_tak, QApplication::activeWindow());
  // Runs without an operator (process tests): with VARDUM_DIALOGI_ENTER set,
  // every question is written to standard error (one line, breaks as \r \n)
  // and answered by Enter as soon as it shows.
  static const bool enter = qEnvironmentVariableIsSet("VARDUM_DIALOGI_ENTER");
  if (enter) {
    QString linia = tekstPytania(tekst);
    linia.replace(QChar('\r'), QStringLiteral("\\r")).replace(QChar('\n'), QStringLiteral("\\n"));
    std::fprintf(stderr, "vardum.jxt: pytanie: %s\n", linia.toUtf8().constData());
    // A zero-delay shot fires only once exec's event loop runs, so Enter comes after the dialog is
    // up; &d as context drops the call if d is gone.
    QTimer::singleShot(0, &d, [&d] {
      QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(&d, &k);
    });
  }
  return d.wykonaj();
}

void Tpytanie::odpowiedz(bool tak) {
  FOdpowiedz = tak;
  // Calls QDialog::reject directly, because this class's reject calls odpowiedz and would recurse.
  if (tak)
    accept();
  else
    QDialog::reject();
}

// Reached by closing the window (the time-out): the answer is "no". Escape
// never gets here: keyPressEvent swallows every key but Enter.
void Tpytanie::reject() { odpowiedz(false); }

void Tpytanie::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The answer Enter gives depends on whether the Nie button is shown and on the default answer.
    odpowiedz(enterOdpowiada(!przycisk_nie->isHidden(), domyslny_TTak_FNie));
    return;
  }
  e->accept();  // no other key answers
}

Tczekaj* Tczekaj::s_biezacy = nullptr;

Tczekaj::Tczekaj(int numer)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TvardumCzekaj");
  // Showing without activating leaves the focus on the window the operator works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(500, 170);
  zaokraglijOkno(this);
  auto* tlo = new QLabel(this);
  tlo->setGeometry(rect());
  tlo->setPixmap(tloOkna(size(), QColor(250, 240, 200)));
  auto* ikona = new QLabel(this);
  ikona->setGeometry(20, 25, 120, 120);
  ikona->setPixmap(obrazek(Obrazek::Klepsydra, ikona->size()));
  napis = new QLabel(this);
  napis->setObjectName("napis");
  napis->setGeometry(150, 20, 330, 130);
  QFont f("Tahoma");
  f.setBold(true);
  f.setPixelSize(16);
  napis->setFont(f);
  napis->setWordWrap(true);
  napis->setAlignment(Qt::AlignCenter);
  napis->setText(tekstCzekaj(numer));
  setCursor(Qt::WaitCursor);
  wysrodkuj(this);
}

Tczekaj::~Tczekaj() {
  // Only the current window clears the pointer, so deleting another Tczekaj leaves the current one
  // registered.
  if (s_biezacy == this) s_biezacy = nullptr;
}

Tczekaj* Tczekaj::biezacy() { return s_biezacy; }

void Tczekaj::wlacz(int numer) {
  // Deleting null does nothing, so this works whether or not a window is on screen.
  delete s_biezacy;
  s_biezacy = new Tczekaj(numer);
  s_biezacy->show();
  s_biezacy->raise();
  // Lets the new window paint before the caller goes on with blocking work.
  QCoreApplication::processEvents();
}

void Tczekaj::wylacz() {
  delete s_biezacy;
  s_biezacy = nullptr;
  // Lets the closed window disappear from the screen at once.
  QCoreApplication::processEvents();
}

}  // namespace vardum::widgets
