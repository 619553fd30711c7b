/*
 * Builds and runs the card payment dialog. The constructor lays out the amounts, the amount field
 * with its on-screen keypad, and a bottom row whose status line, input field and Yes/No/Send
 * buttons are lent to the terminal driver. exec creates the driver Tterm_plat, hands it those
 * controls, wires the buttons to it, and starts TPlatnoscKarta with what the document already has
 * paid. potwierdzClick runs the driver through FPlatnosc.realizuj while the cashier's inputs are
 * disabled. odswiez copies the payment's state into the labels, and every way out of the dialog
 * goes through koniec.
 */
#include "terminals/ui/plat_karta.h"

#include "terminals/potwierdzenie_db.h"
#include "util/formats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vardum::terminals {

namespace {
const char* const kZielony = "background-color: #00a000; color: white;";
const char* const kSzary = "background-color: #a0a0a0; color: white;";
const char* const kNaGotowke = "background-color: #669900; color: white;";  // 39270 as BGR

// Converts grosze to złoty with two decimals and appends the currency: 12345 is formatted as
// 123.45 followed by " zł".
QString pieniadze(std::int64_t grosze) {
  return QString::fromStdString(util::FormatNumber(static_cast<long double>(grosze) / 100.0L, 2, true)) +
         QStringLiteral(" zł");
}
}  // namespace

Tplat_karta::Tplat_karta(db::TDM1& dm, TUstawienia& ustawienia,
                         std::function<void(const std::string&)> komunikat, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint),
      FDm(dm),
      FUstawienia(ustawienia),
      FKomunikat(std::move(komunikat)),
      FZapis(dm) {
  setObjectName(QStringLiteral("plat_karta"));
  resize(696, 470);
  // Background 11691808 as BGR; sized for a finger: every button at least
  // 52 px high, the amount large. Set once, before the children exist.
  setStyleSheet(
      QStringLiteral("QDialog#plat_karta { background-color: #206690; }"
                     "QLabel { color: white; font-size: 14pt; }"
                     "QPushButton { font-size: 14pt; min-height: 52px; }"
                     "QLineEdit { font-size: 20pt; min-height: 44px; }"));
  // Every widget has the dialog as its parent, so Qt deletes it together with the dialog.
  dozaplaty = new QLabel(this);
  karta = new QLabel(this);
  gotowka = new QLabel(this);
  zaplacono = new QLabel(this);
  kwota = new QLineEdit(this);
  kwota->setObjectName(QStringLiteral("kwota"));
  potwierdz = new QPushButton(QStringLiteral("Realizuj"), this);
  nagotowke = new QPushButton(QStringLiteral("Zamień na gotówkę"), this);
  status = new QLabel(this);
  wprowadz = new QLineEdit(this);
  tak = new QPushButton(QStringLiteral("Tak"), this);
  nie = new QPushButton(QStringLiteral("Nie"), this);
  przeslij = new QPushButton(QStringLiteral("Wyślij"), this);
  wroc = new QPushButton(QStringLiteral("Wróć"), this);
  pomin = new QPushButton(QStringLiteral("Pomiń płatność"), this);
  // These five labels override the dialog-wide 14 pt label size with 16 pt.
  for (QLabel* l : {dozaplaty, karta, gotowka, zaplacono, status})
    l->setStyleSheet(QStringLiteral("color: white; font-size: 16pt;"));

  auto* uklad = new QVBoxLayout(this);
  uklad->addWidget(dozaplaty);
  auto* czesci = new QHBoxLayout;
  czesci->addWidget(new QLabel(QStringLiteral("Karta:"), this));
  czesci->addWidget(karta);
  czesci->addWidget(new QLabel(QStringLiteral("Gotówka:"), this));
  czesci->addWidget(gotowka);
  uklad->addLayout(czesci);
  uklad->addWidget(zaplacono);
  auto* srodek = new QHBoxLayout;
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(kwota);
  lewa->addWidget(potwierdz);
  lewa->addWidget(nagotowke);
  srodek->addLayout(lewa);
  auto* klawiatura = new QGridLayout;
  // Three keys per row: key i goes to row i / 3, column i % 3. For example, "," at index 10 lands
  // in row 3, column 1.
  const QStringList klawisze = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ",", "←"};
  for (int i = 0; i < klawisze.size(); ++i) {
    auto* b = new QPushButton(klawisze[i], this);
    // The keys never take focus, so a tap leaves focus in the field being edited, and klawisz
    // types into that field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(60, 50);
    connect(b, &QPushButton::clicked, this, [this, z = klawisze[i]] { klawisz(z); });
    klawiatura->addWidget(b, i / 3, i % 3);
  }
  srodek->addLayout(klawiatura);
  uklad->addLayout(srodek);
  auto* dol = new QHBoxLayout;
  // The status line, input field and Yes/No/Send buttons make up the bottom row, next to Skip and
  // Back.
  for (QWidget* w : std::initializer_list<QWidget*>{status, wprowadz, tak, nie, przeslij, pomin, wroc})
    dol->addWidget(w);
  uklad->addLayout(dol);

  // The adapters are created after their widgets exist and point into them. exec passes them to
  // the driver.
  FStatus = std::make_unique<TWidgetEtykieta>(status);
  FWprowadz = std::make_unique<TWidgetPole>(wprowadz);
  FTak = std::make_unique<TWidgetKontrolka>(tak);
  FNie = std::make_unique<TWidgetKontrolka>(nie);
  FPrzeslij = std::make_unique<TWidgetKontrolka>(przeslij);

  connect(potwierdz, &QPushButton::clicked, this, &Tplat_karta::potwierdzClick);
  connect(nagotowke, &QPushButton::clicked, this, &Tplat_karta::nagotowkeClick);
  // Skip and Back first tell the payment, and then koniec asks it for the result that closes the
  // dialog.
  connect(pomin, &QPushButton::clicked, this, [this] {
    FPlatnosc.pomin();
    koniec();
  });
  connect(wroc, &QPushButton::clicked, this, [this] {
    FPlatnosc.wroc();
    koniec();
  });
  // The filter only recolours the two edits on focus changes.
  kwota->installEventFilter(this);
  wprowadz->installEventFilter(this);
  // Every key and touch anywhere restarts the count; time up is "Wróć".
  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setTimeOutFlash(5);
  TimeOut1->setEnabled(false);  // counts from the show on
  // The time-out has no effect while the driver reports a payment in progress, so running out of
  // idle time never ends the dialog in the middle of a terminal transaction.
  TimeOut1->OnTimeOut = [this] {
    if (term_plat && term_plat->wTrakcie()) return;
    FPlatnosc.wroc();
    koniec();
  };
}

Tplat_karta::~Tplat_karta() = default;

// Hands the payment's ids to a new driver, starts the payment, and can return Accepted without
// ever showing the dialog.
int Tplat_karta::exec() {
  // The driver belongs to the window; it gets the status line, the input
  // field and the Yes/No/Send buttons (no Abort).
  term_plat = std::make_unique<Tterm_plat>(FUstawienia, &FZapis);
  term_plat->komunikat = FKomunikat;
  term_plat->status = FStatus.get();
  term_plat->wprowadz = FWprowadz.get();
  term_plat->tak = FTak.get();
  term_plat->nie = FNie.get();
  term_plat->przeslij = FPrzeslij.get();
  // These lambdas dereference term_plat, so they are connected only once the driver exists.
  connect(tak, &QPushButton::clicked, this, [this] { term_plat->takClick(); });
  connect(nie, &QPushButton::clicked, this, [this] { term_plat->nieClick(); });
  connect(przeslij, &QPushButton::clicked, this, [this] { term_plat->przeslijClick(); });
  term_plat->oper.id = oper_id;
  term_plat->id_plat = FPlatnosc.id_platnosci;
  term_plat->typ_plat = FPlatnosc.typ_platnosci;
  term_plat->id_stacji = id_stacji;

  // The payment starts from what the document already has paid by this payment type and id.
  FPlatnosc.start(zaplaconoDokumentu(FDm, FPlatnosc.typ_platnosci, FPlatnosc.id_platnosci));
  ustaw_dostepnosc(true);
  odswiez();
  status->setText(QString());
  // When the amount already paid covers the payment, the result is OK at once, and the dialog is
  // never shown.
  if (FPlatnosc.wynik() == TWynikOkna::OK) return QDialog::Accepted;
  kwota->setFocus();
  kwota->selectAll();
  // Idle counting starts only now, just before the dialog is shown.
  TimeOut1->setEnabled(true);
  const int r = QDialog::exec();
  TimeOut1->setEnabled(false);
  return r;
}

// Empty or unreadable text counts as 0.
long double Tplat_karta::kwotaEdycji() const {
  return util::ParseNumber(kwota->text().toStdString()).value_or(0);
}

// Recalculates the payment first, then overwrites the amount field with the payment's amount, so
// any unconfirmed edit by the cashier is replaced.
void Tplat_karta::odswiez() {
  FPlatnosc.odswiez();
  kwota->setText(QString::fromStdString(util::FormatNumber(FPlatnosc.kwota(), 2)));
  dozaplaty->setText(QStringLiteral("Do zapłaty: ") + pieniadze(FPlatnosc.platnosc_dozaplaty()));
  zaplacono->setText(QStringLiteral("Zapłacono: ") + pieniadze(FPlatnosc.platnosc_zaplacono()));
  karta->setText(pieniadze(FPlatnosc.platnosc_karta));
  gotowka->setText(pieniadze(FPlatnosc.platnosc_gotowka));
  // The isVisible check keeps done() from running during exec's setup, before the dialog is shown.
  // exec itself handles an OK result there.
  if (FPlatnosc.wynik() == TWynikOkna::OK && isVisible()) koniec();
}

// With inputs disabled, Skip and Back are hidden, so the cashier cannot leave while the driver
// works. Each time control returns to the cashier, the driver's controls are hidden again.
void Tplat_karta::ustaw_dostepnosc(bool enabled) {
  kwota->setEnabled(enabled);
  potwierdz->setEnabled(enabled);
  nagotowke->setEnabled(enabled);
  pomin->setVisible(enabled);
  wroc->setVisible(enabled);
  potwierdz->setStyleSheet(QString::fromLatin1(enabled ? kZielony : kSzary));
  nagotowke->setStyleSheet(QString::fromLatin1(enabled ? kNaGotowke : kSzary));
  if (enabled)
    for (QWidget* w : std::initializer_list<QWidget*>{status, wprowadz, przeslij, tak, nie}) w->hide();
}

// The call to realizuj blocks until the driver finishes. Meanwhile the shared wait lets the
// cashier's Yes, No and Send clicks through to the driver, but not the amount controls, which are
// disabled.
void Tplat_karta::potwierdzClick() {
  TimeOut1->setEnabled(false);  // a time-out must not end the window while the terminal works
  FPlatnosc.ustawKwote(kwotaEdycji());
  std::string tekst;
  ustaw_dostepnosc(false);
  const bool ok =
      FPlatnosc.realizuj([this](long double& k) { return term_plat->realizuj_platnosc(k); }, &tekst);
  ustaw_dostepnosc(true);
  // The message is shown even when the payment failed. The figures are refreshed only on success.
  if (!tekst.empty() && FKomunikat) FKomunikat(tekst);
  if (ok) odswiez();
  kwota->setFocus();
  kwota->selectAll();
  TimeOut1->setEnabled(true);
}

// Moves the amount in the field to cash without involving the terminal.
void Tplat_karta::nagotowkeClick() {
  FPlatnosc.ustawKwote(kwotaEdycji());
  FPlatnosc.zamienNaGotowke();
  odswiez();
  kwota->setFocus();
}

// Types into whichever line edit has focus, and into the amount field when focus is on something
// else. "←" deletes the character left of the cursor.
void Tplat_karta::klawisz(const QString& znak) {
  auto* pole = qobject_cast<QLineEdit*>(focusWidget());
  if (!pole) pole = kwota;
  if (znak == QStringLiteral("←"))
    pole->backspace();
  else
    pole->insert(znak);
}

// The payment decides the final result, so the same closing path serves Skip, Back, the time-out
// and a completed payment.
void Tplat_karta::koniec() {
  done(FPlatnosc.zamknij() == TWynikOkna::OK ? QDialog::Accepted : QDialog::Rejected);
}

void Tplat_karta::keyPressEvent(QKeyEvent* e) {
  // Escape works as Back only while Back is shown, that is, while the driver is not working.
  // Otherwise it is swallowed and never reaches QDialog's own Escape handling, which would reject
  // the dialog.
  if (e->key() == Qt::Key_Escape) {
    if (!wroc->isHidden()) wroc->click();
    return;
  }
  // Enter in the amount field presses Realizuj. A click on a disabled button does nothing.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && kwota->hasFocus()) {
    potwierdz->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool Tplat_karta::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    const bool f = e->type() == QEvent::FocusIn;
    if (o == kwota)
      kwota->setStyleSheet(f ? QStringLiteral("background: yellow;") : QStringLiteral("background: white;"));
    if (o == wprowadz) wprowadz->setStyleSheet(f ? QStringLiteral("background: yellow;") : QString());
  }
  return QDialog::eventFilter(o, e);
}

// Refuses to close the dialog while the driver reports a payment in progress.
void Tplat_karta::closeEvent(QCloseEvent* e) {
  if (term_plat && term_plat->wTrakcie()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace vardum::terminals
