/*
 * Edits the kPol table names of the layout file, seven to a row. An event filter on every field
 * turns the focused field yellow and remembers its trimmed text on focus-in. On focus-out it
 * refuses to let a name be cleared while the database reports that table open, restoring the text
 * and taking the focus back. zatwierdz repeats that check for every cleared table before writing
 * the layout.
 */
#include "settings/ui/ust_sto.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include "session/dialogs.h"
#include "settings/ui/pola.h"
#include "util/text.h"

namespace vardum::settings {

Tust_sto::Tust_sto(std::string plik, IBazaUstawien& baza, session::Dialogs& dialogi, QWidget* rodzic)
    : QDialog(rodzic), FPlik(std::move(plik)), FBaza(baza), FDialogi(dialogi), FUklad(wczytajUklad(FPlik)) {
  setObjectName("Tust_sto");
  setWindowTitle(QString::fromUtf8("STOLIKI"));
  auto* siatka = new QGridLayout(this);
  for (int n = 1; n <= kPol; ++n) {
    auto* e = new QLineEdit(QString::fromStdString(FUklad.stoliki[static_cast<std::size_t>(n - 1)]), this);
    e->setObjectName(QStringLiteral("o%1").arg(n));
    e->setPlaceholderText(QString::number(n));
    e->setMinimumHeight(40);
    // Routes the field's focus events through eventFilter.
    e->installEventFilter(this);
    FPola[static_cast<std::size_t>(n - 1)] = e;
    siatka->addWidget(e, (n - 1) / 7, (n - 1) % 7);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("ok");
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  anuluj->setObjectName("anuluj");
  ok->setMinimumHeight(50);
  anuluj->setMinimumHeight(50);
  siatka->addWidget(ok, 7, 5);
  siatka->addWidget(anuluj, 7, 6);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (zatwierdz()) accept();
  });
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tust_sto::eventFilter(QObject* o, QEvent* e) {
  for (int n = 1; n <= kPol; ++n) {
    if (o != FPola[static_cast<std::size_t>(n - 1)]) continue;
    if (e->type() == QEvent::FocusIn) {
      pole(n)->setStyleSheet(QStringLiteral("background-color: yellow;"));
      // Stored trimmed, for opuscPole to compare against on focus-out.
      poprzednia[static_cast<std::size_t>(n - 1)] = util::Trim(pole(n)->text().toStdString());
    } else if (e->type() == QEvent::FocusOut) {
      pole(n)->setStyleSheet(QString());
      // The refocus waits for a zero-delay timer because the focus is still moving away during
      // FocusOut. With the field as context, the timer call is dropped if the field is destroyed.
      if (!opuscPole(n)) QTimer::singleShot(0, pole(n), [p = pole(n)] { p->setFocus(); });
    }
    break;
  }
  // Events are always passed on and never consumed here.
  return QDialog::eventFilter(o, e);
}

// Returns true when the change is refused: the table is open, so the message is shown and the text
// restored.
bool Tust_sto::odmowa(int n, const std::string& przywroc) {
  if (!FBaza.stolikOtwarty(n)) return false;
  FDialogi.komunikat(QString::fromUtf8(kStolikOtwarty));
  pole(n)->setText(QString::fromStdString(przywroc));
  return true;
}

bool Tust_sto::opuscPole(int n) {
  const std::string& przed = poprzednia[static_cast<std::size_t>(n - 1)];
  // Only clearing a field that was not empty is checked. Editing text or filling an empty field
  // always passes. Example: "12" cleared while table 12 is open is refused.
  if (przed.empty() || !util::Trim(pole(n)->text().toStdString()).empty()) return true;
  return !odmowa(n, przed);
}

bool Tust_sto::zatwierdz() {
  Uklad nowy = FUklad;
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const std::string t = util::Trim(FPola[i]->text().toStdString());
    // Only entries whose trimmed text changed are replaced, so untouched names keep their stored
    // form.
    if (t != util::Trim(FUklad.stoliki[i])) nowy.stoliki[i] = t;
  }
  // Another station may have opened the table since the field was left.
  for (int n : wyczyszczoneStoliki(FUklad, nowy)) {
    if (odmowa(n, FUklad.stoliki[static_cast<std::size_t>(n - 1)])) {
      // The first refused table stops the save and takes the focus.
      pole(n)->setFocus();
      return false;
    }
  }
  if (!zapiszUklad(FPlik, FUklad, nowy)) {
    FDialogi.komunikat(QString::fromStdString(bladZapisuUkladu(FPlik)));
    return false;
  }
  FUklad = nowy;
  return true;
}

}  // namespace vardum::settings
