/*
 * A full-screen operator log-in dialog with a password field, an on-screen keyboard, cancel and OK
 * pictures, and an RFID card reader. Both the typed password and a read card go to zaloguj, which
 * calls session::zaloguj and accepts. wykonaj runs the dialog modally and returns the result it
 * stored. A static counter tracks how many dialogs exist, so other windows can tell that a log-in
 * is up. OknoLogowania builds a new dialog for every log-in, and Tpassword_zdalny is a small
 * dialog for the remote-access password.
 */
#include "app/ui/password.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/pictures.h"

namespace vardum::app {

// Increased in the constructor and decreased in the destructor, so it counts the Tpassword dialogs
// that exist.
int Tpassword::s_otwarte = 0;

namespace {

// Upper-cases whatever is typed into a field.
class WielkieLitery : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& s, int&) const override {
    // Every text is accepted, upper-cased in place. The field's maximum length still applies.
    s = s.toUpper();
    return Acceptable;
  }
};

}  // namespace

Tpassword::Tpassword(int cel, OperatorStore& baza, Dialogs& dialogi, QString stacja, CzytnikRFID czytnik,
                     QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog),
      FCel(cel),
      FBaza(baza),
      FDialogi(dialogi),
      FStacja(std::move(stacja)),
      FCzytnik(std::move(czytnik)) {
  setObjectName("Tpassword");
  setWindowTitle(QStringLiteral("Podaj haslo operatora ..."));
  FWynik = wyczyscWynik({});
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(30, 50, 80));
  setPalette(pal);
  setAutoFillBackground(true);

  // 1024×768 is used when there is no primary screen.
  QRect ekran(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) ekran = s->availableGeometry();
  setGeometry(ekran);

  panelG = new QWidget(this);
  panelG->setObjectName("panelG");
  QPalette pp = panelG->palette();
  pp.setColor(QPalette::Window, QColor(225, 232, 245));
  panelG->setPalette(pp);
  panelG->setAutoFillBackground(true);
  // Design place on screens at least 1024 wide; 800 wide and centred on
  // narrower ones.
  if (ekran.width() >= 1024)
    panelG->setGeometry(12, 10, 1000, 740);
  else
    panelG->setGeometry((ekran.width() - 800) / 2, 10, 800, std::min(740, ekran.height() - 20));
  const int w = panelG->width();

  auto* tytul = new QLabel(QStringLiteral("Podaj haslo operatora ..."), panelG);
  QFont ft("DejaVu Sans");
  ft.setBold(true);
  ft.setPixelSize(30);
  tytul->setFont(ft);
  tytul->setAlignment(Qt::AlignCenter);
  tytul->setGeometry(0, 10, w, 50);

  Label1 = new QLabel(panelG);
  Label1->setObjectName("Label1");
  QFont fg("DejaVu Sans");
  fg.setBold(true);
  fg.setPixelSize(48);
  Label1->setFont(fg);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(0, 70, w, 60);

  haslo1 = new QLineEdit(panelG);
  haslo1->setObjectName("haslo1");
  haslo1->setEchoMode(QLineEdit::Password);
  haslo1->setMaxLength(30);
  haslo1->setValidator(new WielkieLitery(haslo1));
  QFont fh("DejaVu Sans");
  fh.setPixelSize(28);
  haslo1->setFont(fh);
  haslo1->setAlignment(Qt::AlignCenter);
  // The field is centred: with w = 1000 it spans 300 to 700.
  haslo1->setGeometry(w / 2 - 200, 140, 400, 50);
  connect(haslo1, &QLineEdit::textChanged, this,
          [this](const QString& t) { Label1->setText(QString(t.size(), QChar('*'))); });
  connect(haslo1, &QLineEdit::returnPressed, this, &Tpassword::ok);

  klawiat1 = new Tklawiat(panelG);
  klawiat1->setObjectName("klawiat1");
  klawiat1->setGeometry(10, 210, w - 20, 360);

  Image2 = new QToolButton(panelG);
  Image2->setObjectName("Image2");
  // Cancel sits left of centre and OK right of it: with w = 1000 they span 240–460 and 540–760.
  Image2->setGeometry(w / 2 - 260, 590, 220, 120);
  Image2->setIcon(obrazek(Obrazek::Anuluj, Image2->size()));
  Image2->setIconSize(Image2->size());
  Image2->setAutoRaise(true);
  Image2->setFocusPolicy(Qt::NoFocus);
  connect(Image2, &QToolButton::clicked, this, &QDialog::reject);

  Image1 = new QToolButton(panelG);
  Image1->setObjectName("Image1");
  Image1->setGeometry(w / 2 + 40, 590, 220, 120);
  Image1->setIcon(obrazek(Obrazek::Ok, Image1->size()));
  Image1->setIconSize(Image1->size());
  Image1->setAutoRaise(true);
  Image1->setFocusPolicy(Qt::NoFocus);
  connect(Image1, &QToolButton::clicked, this, &Tpassword::ok);

  connect(&FCzytnikKart, &platform::CardReader::cardRead, this, &Tpassword::kartaCzytnika);
  ++s_otwarte;
}

Tpassword::~Tpassword() { --s_otwarte; }

void Tpassword::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  haslo1->setFocus();
  // A reader that cannot be opened is ignored: typing still works.
  if (!FCzytnikKart.isOpen()) FCzytnikKart.open(FCzytnik.port.trimmed(), FCzytnik.predkosc);
}

void Tpassword::kartaCzytnika(const QString& kod) {
  // The card goes straight to the log-in: through the field (at most 30
  // characters) "*" + a 30-character card number would lose its last one.
  const QString pole = wejscieKarty(kod);
  // One star per character of the value that is sent.
  Label1->setText(QString(pole.size(), QChar('*')));
  zaloguj(pole);
}

void Tpassword::ok() { zaloguj(haslo1->text()); }

void Tpassword::zaloguj(const QString& pole) {
  // One log-in at a time: a card read while this log-in shows its message
  // is dropped.
  if (!isVisible() || result() != 0 || FLogowanie) return;
  // The flag also stops a second log-in started while session::zaloguj has its own dialogs open.
  FLogowanie = true;
  try {
    // The reader stays open through the query: when it fails the window
    // stays and the next card must still be read.
    FWynik = session::zaloguj(pole, FCel, FStacja, QDate::currentDate(), FBaza, FDialogi);
  } catch (...) {
    // The flag is cleared before the exception is rethrown, so later attempts are not blocked. The
    // dialog then stays open.
    FLogowanie = false;
    throw;
  }
  FLogowanie = false;
  // The dialog closes with whatever result session::zaloguj returned.
  accept();
}

void Tpassword::done(int r) {
  // The reader is closed on every end: accept, reject or Escape.
  FCzytnikKart.close();
  QDialog::done(r);
}

void Tpassword::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape always cancels.
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

R_oper Tpassword::wykonaj() {
  // A cancelled dialog returns the cleared result.
  FWynik = wyczyscWynik({});
  exec();
  return FWynik;
}

R_oper OknoLogowania::zaloguj(int cel) {
  // Reader settings are fetched anew for every log-in, with default settings when no function is
  // given.
  Tpassword okno(cel, FBaza, FDialogi, FStacja, FCzytnik ? FCzytnik() : CzytnikRFID{});
  return okno.wykonaj();
}

Tpassword_zdalny::Tpassword_zdalny(QWidget* rodzic) : QDialog(rodzic) {
  setObjectName("Tpassword_zdalny");
  setWindowTitle(QString::fromUtf8("Hasło dostępu zdalnego"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QString::fromUtf8("Podaj hasło dostępu zdalnego :"), this));
  haslo = new QLineEdit(this);
  haslo->setEchoMode(QLineEdit::Password);
  // Upper-cased like the log-in field, but with no length limit.
  haslo->setValidator(new WielkieLitery(haslo));
  l->addWidget(haslo);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(ok);
}

}  // namespace vardum::app
