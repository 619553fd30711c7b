/*
 * Builds the touch dialogs of the bill's row operations on a shared base, OknoDotykowe, which
 * paints a rounded background, centres itself on the primary screen when shown and only then
 * enables its time-out. Each dialog checks its input on its own OK button and stays open with a
 * message when a check fails. The adapters at the end create one dialog per call on the stack, run
 * it modally and translate the outcome into the entered texts, an optional that is empty on
 * cancel, or a split choice.
 */
#include "sales/ui/bill_row_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/settings_store.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

// A flat, borderless image button that never takes focus, so touching it does not pull the caret
// out of the edit being typed in.
QToolButton* przyciskObrazka(QWidget* rodzic, const char* nazwa, widgets::Obrazek o, QRect miejsce) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  b->setGeometry(miejsce);
  b->setIcon(widgets::obrazek(o, miejsce.size()));
  b->setIconSize(miejsce.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet("QToolButton { border: none; background: transparent; }");
  return b;
}

// A label in the shared font, bold unless gruba is false.
QLabel* etykieta(QWidget* rodzic, const QString& tekst, QRect miejsce, int px, bool gruba = true) {
  auto* l = new QLabel(tekst, rodzic);
  l->setGeometry(miejsce);
  l->setFont(czcionka(px, gruba));
  return l;
}

// Keeps the characters a numeric field accepts.
class FiltrLiczbowy : public QObject {
 public:
  FiltrLiczbowy(bool minus, QObject* rodzic) : QObject(rodzic), FMinus(minus) {}
  // Filters key presses before the edit sees them. Keys without text, such as arrows, pass, and so
  // does Backspace. Any other key passes only as a digit, the decimal separator, '.' or, when
  // FMinus is set, '-'. Everything else, including Enter with its '\r' text, is swallowed by
  // returning true.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      const QString t = k->text();
      if (k->key() == Qt::Key_Backspace || t.isEmpty()) return QObject::eventFilter(o, e);
      const QChar c = t.at(0);
      const bool dozwolony = c.isDigit() || c == QChar(util::kDecimalSeparator) || c == QChar('.') ||
                             (FMinus && c == QChar('-'));
      if (!dozwolony || c == QChar('\r') || c == QChar('\n')) return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool FMinus;
};

// Centres the widget in the primary screen's available area, so its size must already be final.
// With no primary screen the widget stays where it is.
void wysrodkuj(QWidget* w) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect ekran = s->availableGeometry();
    w->move(ekran.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

}  // namespace

// Fixed size. The background label covers the whole window and is created first, so later children
// draw above it. The time-out starts disabled and is enabled in showEvent.
OknoDotykowe::OknoDotykowe(QSize rozmiar, QColor kolor, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog) {
  setFixedSize(rozmiar);
  widgets::zaokraglijOkno(this);
  auto* tlo = new QLabel(this);
  tlo->setGeometry(rect());
  tlo->setPixmap(widgets::tloOkna(size(), kolor));
  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setEnabled(false);
}

void OknoDotykowe::showEvent(QShowEvent* e) {
  // The base show runs first so the geometry is final before the window is centred.
  QDialog::showEvent(e);
  wysrodkuj(this);
  TimeOut1->setEnabled(true);
}

void ustawPoleLiczbowe(QLineEdit* pole, bool minus) {
  // The filter is parented to the field and is deleted with it.
  pole->installEventFilter(new FiltrLiczbowy(minus, pole));
  pole->setStyleSheet("QLineEdit { background: white; } QLineEdit:focus { background: yellow; }");
}

// --- Tilosc_zmiana ---------------------------------------------------------

Tilosc_zmiana::Tilosc_zmiana(session::Dialogs& dialogi, QWidget* rodzic)
    : OknoDotykowe(QSize(780, 600), QColor(225, 235, 250), rodzic), FDialogi(dialogi) {
  setObjectName("ilosc_zmiana");
  setWindowTitle(QString::fromUtf8("Zmiana"));
  towar = etykieta(this, {}, QRect(20, 12, 740, 44), 22);
  towar->setObjectName("towar");
  towar->setAlignment(Qt::AlignCenter);

  // Read-only fields get no focus, so tapping them does not take the caret from the editable ones.
  // Every field accepts '-'.
  auto pole = [this](const char* nazwa, QRect r, bool tylko_odczyt) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nazwa);
    e->setGeometry(r);
    e->setFont(czcionka(26));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(tylko_odczyt);
    if (tylko_odczyt) e->setFocusPolicy(Qt::NoFocus);
    ustawPoleLiczbowe(e, true);
    return e;
  };
  nowa_ilosc_label = etykieta(this, QString::fromUtf8("Ilość:"), QRect(20, 70, 150, 46), 24);
  stara_ilosc = pole("stara_ilosc", QRect(180, 70, 200, 46), true);
  nowa_ilosc = pole("nowa_ilosc", QRect(420, 70, 220, 46), false);
  nowa_cena_label = etykieta(this, QString::fromUtf8("Cena:"), QRect(20, 128, 150, 46), 24);
  // Both names refer to one label, so the price row has a single caption.
  stara_cena_label = nowa_cena_label;
  stara_cena = pole("stara_cena", QRect(180, 128, 200, 46), true);
  nowa_cena = pole("nowa_cena", QRect(420, 128, 220, 46), false);

  etykieta(this, QString::fromUtf8("Uwagi na kuchnię:"), QRect(20, 184, 400, 26), 18);
  wyd_opis = new QPlainTextEdit(this);
  wyd_opis->setObjectName("wyd_opis");
  wyd_opis->setGeometry(20, 212, 740, 66);
  wyd_opis->setFont(czcionka(18, false));
  wyd_opis->setStyleSheet(
      "QPlainTextEdit { background: white; } QPlainTextEdit:focus { background: yellow; }");

  klawiat1 = new widgets::Tklawiat(this);
  klawiat1->setGeometry(10, 288, 760, 232);

  Image1 = przyciskObrazka(this, "Image1", widgets::Obrazek::Anuluj, QRect(420, 528, 150, 62));
  Image2 = przyciskObrazka(this, "Image2", widgets::Obrazek::Ok, QRect(610, 528, 150, 62));
  connect(Image1, &QToolButton::clicked, this, &QDialog::reject);
  // OK goes through ok() for validation; cancel rejects directly.
  connect(Image2, &QToolButton::clicked, this, [this] { ok(); });
}

void Tilosc_zmiana::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  // focus_na_opis is copied from the data in wykonaj before exec shows the window.
  if (focus_na_opis) {
    wyd_opis->setFocus();
    wyd_opis->moveCursor(QTextCursor::End);
  } else {
    nowa_ilosc->setFocus();
    nowa_ilosc->selectAll();
  }
}

void Tilosc_zmiana::ok() {
  // The texts are copied into FDane before the check. When sprawdzZmiane returns a message, it is
  // shown and the dialog stays open for correction.
  FDane.nowaIlosc = nowa_ilosc->text().toStdString();
  FDane.staraIlosc = stara_ilosc->text().toStdString();
  FDane.nowaCena = nowa_cena->text().toStdString();
  FDane.staraCena = stara_cena->text().toStdString();
  FDane.opis = wyd_opis->toPlainText().toStdString();
  if (auto blad = sprawdzZmiane(FDane)) {
    FDialogi.komunikat(QString::fromStdString(*blad));
    return;
  }
  accept();
}

bool Tilosc_zmiana::wykonaj(DaneZmiany& d) {
  // FDane starts as a copy of d, so fields the dialog does not edit, such as nazwa and
  // cenaWidoczna, survive the write-back.
  FDane = d;
  focus_na_opis = d.focus_na_opis;
  towar->setText(QString::fromStdString(d.nazwa));
  stara_ilosc->setText(QString::fromStdString(d.staraIlosc));
  nowa_ilosc->setText(QString::fromStdString(d.nowaIlosc));
  stara_cena->setText(QString::fromStdString(d.staraCena));
  nowa_cena->setText(QString::fromStdString(d.nowaCena));
  wyd_opis->setPlainText(QString::fromStdString(d.opis));
  // Without the price controls the quantity row takes their place.
  for (QWidget* w : {static_cast<QWidget*>(stara_cena), static_cast<QWidget*>(nowa_cena),
                     static_cast<QWidget*>(nowa_cena_label)})
    w->setVisible(d.cenaWidoczna);
  // With prices shown, quantity sits on the top row at y 70 and price at 128; with them hidden,
  // quantity moves down to 128.
  const int y = d.cenaWidoczna ? 70 : 128;
  nowa_ilosc_label->move(20, y);
  stara_ilosc->move(180, y);
  nowa_ilosc->move(420, y);
  // d changes only on accept; cancel leaves the caller's data as it was given.
  if (exec() != QDialog::Accepted) return false;
  d = FDane;
  return true;
}

// --- Tprzycz_zmiany --------------------------------------------------------

Tprzycz_zmiany::Tprzycz_zmiany(QWidget* rodzic)
    : OknoDotykowe(QSize(700, 430), QColor(250, 240, 220), rodzic) {
  setObjectName("przycz_zmiany");
  setWindowTitle(QString::fromUtf8("Zmiana"));
  etykieta(this, QString::fromUtf8("Przyczyna zmiany ilości :"), QRect(24, 14, 650, 36), 24);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(24, 56, 652, 110);
  Memo1->setFont(czcionka(20, false));
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = Memo1->toPlainText();
    // Caps the reason at 100 characters. The truncating setPlainText fires textChanged again,
    // which then finds 100 or fewer characters and stops.
    if (t.size() > 100) {
      Memo1->setPlainText(t.left(100));
      Memo1->moveCursor(QTextCursor::End);
    }
  });
  platform::SettingsStore ust;
  // Four preset reason buttons come from the settings keys TextPrzyczyna1 to TextPrzyczyna4, with
  // built-in defaults, two per row: the third (i = 2) sits at x 24, y 260.
  for (int i = 0; i < 4; ++i) {
    const QString podpis = QString::fromStdString(
        ust.readString("vardum.jxt", "TextPrzyczyna" + std::to_string(i + 1), kDomyslnePrzyczyny[i]));
    const QRect r(24 + (i % 2) * 332, 178 + (i / 2) * 82, 320, 72);
    auto* b =
        przyciskSlowny(this, ("Panel" + std::to_string(i + 1)).c_str(), podpis, QColor(60, 120, 170), r);
    b->setText(podpis);
    Panele[i] = b;
    // A preset is merged with the text typed so far through dopiszPrzyczyne rather than replacing
    // it.
    connect(b, &QToolButton::clicked, this, [this, podpis] {
      Memo1->setPlainText(
          QString::fromStdString(dopiszPrzyczyne(Memo1->toPlainText().toStdString(), podpis.toStdString())));
      Memo1->moveCursor(QTextCursor::End);
    });
  }
  Anuluj = przyciskObrazka(this, "Anuluj", widgets::Obrazek::Anuluj, QRect(340, 352, 150, 62));
  OK = przyciskObrazka(this, "OK", widgets::Obrazek::Ok, QRect(526, 352, 150, 62));
  connect(Anuluj, &QToolButton::clicked, this, &QDialog::reject);
  connect(OK, &QToolButton::clicked, this, &QDialog::accept);
}

void Tprzycz_zmiany::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  // The memo is cleared on every show, so the reason always starts empty.
  Memo1->clear();
  Memo1->setFocus();
}

// --- Tedycja_ceny ----------------------------------------------------------

Tedycja_ceny::Tedycja_ceny(QWidget* rodzic) : OknoDotykowe(QSize(420, 600), QColor(225, 235, 250), rodzic) {
  setObjectName("edycja_ceny");
  towar = etykieta(this, {}, QRect(16, 12, 388, 50), 18);
  towar->setObjectName("towar");
  towar->setAlignment(Qt::AlignCenter);
  towar->setWordWrap(true);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(30, 68, 360, 56);
  Edit1->setFont(czcionka(30));
  Edit1->setAlignment(Qt::AlignRight);
  ustawPoleLiczbowe(Edit1, false);
  // The keypad is a grid three wide, filled row by row: key 10 ("0") lands in column 1, row 3, at
  // x 152, y 388. "<" is shown as an arrow.
  const char* klawisze[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "<"};
  for (int i = 0; i < 12; ++i) {
    const QString k = QString::fromLatin1(klawisze[i]);
    const QRect r(30 + (i % 3) * 122, 136 + (i / 3) * 84, 112, 76);
    auto* b = przyciskSlowny(this, ("klawisz_" + std::to_string(i)).c_str(),
                             k == "<" ? QString::fromUtf8("\u2190") : k, QColor(80, 100, 130), r);
    connect(b, &QToolButton::clicked, this, [this, k] { klawisz(k); });
  }
  auto* c = przyciskSlowny(this, "wyczysc", "C", QColor(170, 90, 40), QRect(30, 472, 112, 76));
  connect(c, &QToolButton::clicked, this, [this] { klawisz("C"); });
  Anuluj = przyciskObrazka(this, "Anuluj", widgets::Obrazek::Anuluj, QRect(152, 476, 116, 70));
  karnet_rozlicz = przyciskObrazka(this, "karnet_rozlicz", widgets::Obrazek::Ok, QRect(274, 476, 116, 70));
  connect(Anuluj, &QToolButton::clicked, this, &QDialog::reject);
  // Accepts only when cenaAkceptowalna passes under pozwalaj_zero; otherwise focus returns to the
  // field with the cursor at the end.
  connect(karnet_rozlicz, &QToolButton::clicked, this, [this] {
    if (!cenaAkceptowalna(Edit1->text().toStdString(), pozwalaj_zero)) {
      Edit1->setFocus();
      Edit1->end(false);
      return;
    }
    accept();
  });
}

// Keypad keys edit the text directly and bypass FiltrLiczbowy. "<" removes the last character and
// does nothing on empty text.
void Tedycja_ceny::klawisz(const QString& k) {
  QString t = Edit1->text();
  if (k == "<") {
    t.chop(1);
  } else if (k == "C") {
    t.clear();
  } else {
    t += k;
  }
  Edit1->setText(t);
  Edit1->setFocus();
  Edit1->end(false);
}

// pozwalaj_zero is reset after every close, so zero is allowed only for the showing it was set
// for.
void Tedycja_ceny::done(int r) {
  QDialog::done(r);
  pozwalaj_zero = false;
}

// --- Tpodz_poz -------------------------------------------------------------

Tpodz_poz::Tpodz_poz(session::Dialogs& dialogi, QWidget* rodzic)
    : OknoDotykowe(QSize(620, 380), QColor(225, 235, 250), rodzic), FDialogi(dialogi) {
  setObjectName("podz_poz");
  setWindowTitle(QString::fromUtf8("Zmiana"));
  nazwa = etykieta(this, {}, QRect(20, 14, 580, 44), 22);
  nazwa->setAlignment(Qt::AlignCenter);
  ilosc = etykieta(this, {}, QRect(20, 62, 580, 40), 22, false);
  ilosc->setAlignment(Qt::AlignCenter);
  minus = przyciskSlowny(this, "minus", "-", QColor(80, 100, 130), QRect(120, 112, 100, 80));
  czesc = etykieta(this, "1", QRect(230, 112, 160, 80), 44);
  czesc->setObjectName("czesc");
  czesc->setAlignment(Qt::AlignCenter);
  plus = przyciskSlowny(this, "plus", "+", QColor(80, 100, 130), QRect(400, 112, 100, 80));
  wydziel = przyciskSlowny(this, "wydziel", QString::fromUtf8("Wydziel"), QColor(40, 120, 190),
                           QRect(40, 220, 250, 70));
  podziel = przyciskSlowny(this, "podziel", QString::fromUtf8("Podziel"), QColor(46, 140, 70),
                           QRect(330, 220, 250, 70));
  zamknij = przyciskObrazka(this, "zamknij", widgets::Obrazek::Anuluj, QRect(235, 302, 150, 64));
  connect(plus, &QToolButton::clicked, this, [this] {
    // The part count stays between 1 and max_ilosc; when max_ilosc is below 2, plus cannot raise
    // it.
    if (podziel_ile < max_ilosc) ++podziel_ile;
    czesc->setText(QString::number(podziel_ile));
  });
  connect(minus, &QToolButton::clicked, this, [this] {
    if (podziel_ile > 1) --podziel_ile;
    czesc->setText(QString::number(podziel_ile));
  });
  // Each mode closes with its TrybPodzialu value as the exec result, which OknoPodzialu reads
  // back.
  connect(wydziel, &QToolButton::clicked, this, [this] { koniec(int(TrybPodzialu::Wydziel)); });
  connect(podziel, &QToolButton::clicked, this, [this] { koniec(int(TrybPodzialu::Podziel)); });
  connect(zamknij, &QToolButton::clicked, this, [this] { done(int(TrybPodzialu::Anuluj)); });
}

void Tpodz_poz::ustaw(const std::string& n, long double il) {
  // Each new item starts at one part; the upper bound comes from maxCzesci of the quantity.
  towar_ile = il;
  max_ilosc = maxCzesci(il);
  podziel_ile = 1;
  nazwa->setText(QString::fromStdString(n));
  ilosc->setText(QString::fromStdString(util::FormatQuantity(il)));
  czesc->setText("1");
}

void Tpodz_poz::koniec(int wynik) {
  // sprawdzPodzial checks the chosen count against the quantity; a message keeps the dialog open.
  if (auto blad = sprawdzPodzial(towar_ile, podziel_ile)) {
    FDialogi.komunikat(QString::fromStdString(*blad));
    return;
  }
  done(wynik);
}

// --- adapters --------------------------------------------------------------

bool OknoIlosci::pokaz(DaneZmiany& d) {
  Tilosc_zmiana okno(FDialogi, FRodzic);
  return okno.wykonaj(d);
}

std::optional<std::string> OknoPrzyczyny::pytaj() {
  Tprzycz_zmiany okno(FRodzic);
  // Cancel gives nullopt; OK gives the memo text, which may be empty.
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return okno.Memo1->toPlainText().toStdString();
}

std::optional<std::string> OknoCeny::pokaz(const std::string& nazwa, const std::string& tekst,
                                           bool pozwalaj_zero) {
  Tedycja_ceny okno(FRodzic);
  okno.towar->setText(QString::fromStdString(nazwa));
  okno.Edit1->setText(QString::fromStdString(tekst));
  // Set before exec so the OK check sees it; done resets it afterwards.
  okno.pozwalaj_zero = pozwalaj_zero;
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return okno.Edit1->text().toStdString();
}

WyborPodzialu OknoPodzialu::pokaz(const std::string& nazwa, long double towar_ile) {
  Tpodz_poz okno(FDialogi, FRodzic);
  okno.ustaw(nazwa, towar_ile);
  const int r = okno.exec();
  WyborPodzialu w;
  // Any result other than the two split modes becomes Anuluj. podziel_ile is returned whatever
  // mode was chosen.
  w.tryb = (r == int(TrybPodzialu::Wydziel) || r == int(TrybPodzialu::Podziel)) ? TrybPodzialu(r)
                                                                                : TrybPodzialu::Anuluj;
  w.podziel_ile = okno.podziel_ile;
  return w;
}

}  // namespace vardum::sales
