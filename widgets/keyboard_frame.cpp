/*
 * Builds one focus-less button per layout key, places the buttons proportionally on every resize,
 * and routes clicks through KlawiaturaLogika. After each press the captions and the modifier
 * colours are refreshed. The resulting action then goes to the focused widget of the frame's
 * window, either as a synthesized press and release or, for Wyczysc, by clearing the editor
 * directly.
 */
#include "widgets/keyboard_frame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vardum::widgets {

namespace {

// The constant is BGR: the low byte is red, the next green and the third blue.
QColor kolorWylaczony() {
  const unsigned bgr = KlawiaturaLogika::kKolorWylaczony;
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// The events are sent synchronously, so the target has the key before nacisnij returns.
void wyslijKlawisz(QWidget* cel, int klawisz, const QString& tekst) {
  QKeyEvent wcisniecie(QEvent::KeyPress, klawisz, Qt::NoModifier, tekst);
  QCoreApplication::sendEvent(cel, &wcisniecie);
  QKeyEvent puszczenie(QEvent::KeyRelease, klawisz, Qt::NoModifier, tekst);
  QCoreApplication::sendEvent(cel, &puszczenie);
}

}  // namespace

Tklawiat::Tklawiat(QWidget* rodzic) : QFrame(rodzic) {
  setObjectName("klawiat");
  // No button takes focus, so the focused editor stays the target of the keys.
  setFocusPolicy(Qt::NoFocus);
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(20);
  for (const auto& wiersz : KlawiaturaLogika::uklad()) {
    for (const auto& k : wiersz) {
      auto* b = new QPushButton(this);
      b->setObjectName(k.nazwa);
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(f);
      b->setAutoFillBackground(true);
      connect(b, &QPushButton::clicked, this, [this, n = k.nazwa] { nacisnij(n); });
      FKlawisze.insert(k.nazwa, b);
    }
  }
  // Captions come from the logic before the first layout.
  odswiezNapisy();
  resize(900, 300);
  rozmiesc();
}

void Tklawiat::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  rozmiesc();
}

void Tklawiat::rozmiesc() {
  const auto& u = KlawiaturaLogika::uklad();
  int jednostek = 0;
  for (const auto& w : u) {
    int s = 0;
    for (const auto& k : w) s += k.szerokosc;
    jednostek = std::max(jednostek, s);
  }
  // The unit width is the frame width divided by the widest row, which is 60 units. A 900 px frame
  // gives 15 px per unit, so a letter key is 60 px and the space bar 420 px; a 300 px height gives
  // five 60 px rows.
  const double jw = width() / static_cast<double>(jednostek);
  const int wys = height() / static_cast<int>(u.size());
  for (size_t r = 0; r < u.size(); ++r) {
    double x = 0;
    for (const auto& k : u[r]) {
      const double w = k.szerokosc * jw;
      // The 1 px inset on each side leaves a 2 px gap between neighbouring keys.
      FKlawisze[k.nazwa]->setGeometry(static_cast<int>(x) + 1, static_cast<int>(r) * wys + 1,
                                      static_cast<int>(w) - 2, wys - 2);
      x += w;
    }
  }
}

void Tklawiat::odswiezNapisy() {
  for (auto it = FKlawisze.begin(); it != FKlawisze.end(); ++it) {
    it.value()->setText(FLogika.napis(it.key()));
  }
  // Only the five modifier keys change colour: grey while on.
  for (const char* n : {"btnlshift", "btnshift", "btncaps", "btnlalt", "btnalt"}) {
    // All five names are in the layout, so the lookup finds a button.
    QPushButton* b = FKlawisze.value(n);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, FLogika.wcisniety(n) ? QColor(Qt::gray) : kolorWylaczony());
    b->setPalette(pal);
  }
}

void Tklawiat::nacisnij(const QString& nazwa) {
  const KlawiaturaLogika::Akcja a = FLogika.nacisnij(nazwa);
  odswiezNapisy();
  wyslij(a);
}

void Tklawiat::wyslij(const KlawiaturaLogika::Akcja& a) {
  // The focus of the frame's own window comes first, with the application's focus widget as the
  // fallback.
  QWidget* cel = window()->focusWidget();
  if (!cel) cel = QApplication::focusWidget();
  if (!cel || a.typ == KlawiaturaLogika::Akcja::Nic) return;
  switch (a.typ) {
    case KlawiaturaLogika::Akcja::Znak:
      // A blank goes as Key_Space; any other character goes as Key_unknown, carried only by the
      // event text.
      wyslijKlawisz(cel, a.tekst == QStringLiteral(" ") ? Qt::Key_Space : Qt::Key_unknown, a.tekst);
      break;
    case KlawiaturaLogika::Akcja::Enter:
      wyslijKlawisz(cel, Qt::Key_Return, QStringLiteral("\r"));
      break;
    case KlawiaturaLogika::Akcja::Backspace:
      wyslijKlawisz(cel, Qt::Key_Backspace, QString());
      break;
    case KlawiaturaLogika::Akcja::Tab:
      wyslijKlawisz(cel, Qt::Key_Tab, QStringLiteral("\t"));
      break;
    case KlawiaturaLogika::Akcja::Wyczysc:
      // Clearing works only on these editor kinds; any other focused widget is left as it is.
      if (auto* e = qobject_cast<QLineEdit*>(cel))
        e->clear();
      else if (auto* t = qobject_cast<QTextEdit*>(cel))
        t->clear();
      else if (auto* pt = qobject_cast<QPlainTextEdit*>(cel))
        pt->clear();
      else if (auto* sb = qobject_cast<QAbstractSpinBox*>(cel))
        sb->clear();
      break;
    case KlawiaturaLogika::Akcja::Nic:
      break;
  }
}

}  // namespace vardum::widgets
