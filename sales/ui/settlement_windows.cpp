/*
 * Builds the touch dialogs the settlement uses and the adapters that hand them to TRozliczenie.
 * Treszta shows a TReszta model for one amount: the cash field, keypad, quick-amount keys and
 * suggestion list all update the model and repaint the due, cash and change figures, and a timer
 * rejects the dialog when it runs out. OknoResztyQt and OknoPlatnosciKartaQt wrap the change
 * window and the terminals card window behind the settlement's interfaces. Tnip_ed edits the tax
 * number with a keypad and saves it only when nipDoZapisu accepts it.
 */
#include "sales/ui/settlement_windows.h"

#include "sales/nip.h"
#include "terminals/ui/plat_karta.h"
#include "util/formats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vardum::sales {

namespace {
QString liczba(long double v) { return QString::fromStdString(util::FormatNumber(v, 2, true)); }
}  // namespace

Treszta::Treszta(const std::string& katalog, long double kwota, QWidget* parent)
    : QDialog(parent), FModel(kwota), FSzybkie(czytajSzybkieKlawisze(katalog)) {
  setWindowTitle(QStringLiteral("Wydanie reszty ..."));
  // Sized for a finger: large figures, keys at least 64 × 52. Set once,
  // before the children exist.
  setStyleSheet(
      QStringLiteral("QWidget { font-size: 16pt; }"
                     "QLineEdit { font-size: 20pt; min-height: 44px; }"
                     "QPushButton { min-height: 52px; min-width: 64px; }"
                     "QListWidget { font-size: 18pt; }"));
  zo_zaplaty = new QLineEdit(this);
  zo_zaplaty->setReadOnly(true);
  gotowka = new QLineEdit(this);
  reszta1 = new QLabel(this);
  podpowiedz = new QListWidget(this);
  auto* doZaplaty = new QPushButton(QStringLiteral("Do zapłaty:"), this);
  doZaplaty->setFlat(true);
  auto* uklad = new QGridLayout(this);
  uklad->addWidget(doZaplaty, 0, 0);
  uklad->addWidget(zo_zaplaty, 0, 1);
  uklad->addWidget(new QLabel(QStringLiteral("Gotówka:"), this), 1, 0);
  uklad->addWidget(gotowka, 1, 1);
  uklad->addWidget(new QLabel(QStringLiteral("Reszta:"), this), 2, 0);
  uklad->addWidget(reszta1, 2, 1);
  uklad->addWidget(podpowiedz, 0, 2, 4, 1);
  auto* szybkie = new QHBoxLayout;
  // Each quick key adds its configured amount to the cash through the model, then redraws
  // everything and refocuses the field.
  for (int i = 0; i < 3; ++i) {
    auto* p = new QPushButton(QString::fromStdString(FSzybkie[i].napis), this);
    p->setObjectName(QStringLiteral("p%1").arg(i + 1));
    p->setFocusPolicy(Qt::NoFocus);
    connect(p, &QPushButton::clicked, this, [this, i] {
      FModel.dodaj(FSzybkie[i].kwota);
      pokaz();
      fokus();
    });
    szybkie->addWidget(p);
  }
  uklad->addLayout(szybkie, 3, 0, 1, 2);
  auto* klawiatura = new QGridLayout;
  const QStringList klawisze = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ",", "←"};
  // Twelve keys fill a 4 × 3 grid row by row from i / 3 and i % 3, so the comma at index 10 lands
  // in row 3, column 1.
  for (int i = 0; i < klawisze.size(); ++i) {
    auto* b = new QPushButton(klawisze[i], this);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, z = klawisze[i]] { klawisz(z); });
    klawiatura->addWidget(b, i / 3, i % 3);
  }
  uklad->addLayout(klawiatura, 4, 0, 1, 2);
  auto* wyjdz = new QPushButton(QStringLiteral("Wyjdź [Esc]"), this);
  wyjdz->setFocusPolicy(Qt::NoFocus);
  connect(wyjdz, &QPushButton::clicked, this, &QDialog::accept);
  uklad->addWidget(wyjdz, 4, 2);

  reszta1->setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold;"));
  wyjdz->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  podpowiedz->setMinimumWidth(200);

  connect(doZaplaty, &QPushButton::clicked, this, [this] {
    FModel.przywroc();
    pokaz();
    fokus();
  });
  connect(gotowka, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Text that does not parse counts as zero cash.
    FModel.ustawGotowke(util::ParseNumber(t.toStdString()).value_or(0));
    reszta1->setText(QString::fromStdString(FModel.resztaTekst()));
  });
  connect(gotowka, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(podpowiedz, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    FModel.wybierzPodpowiedz(podpowiedz->row(it));
    gotowka->setText(liczba(FModel.gotowka()));
    reszta1->setText(QString::fromStdString(FModel.resztaTekst()));
    fokus();
  });
  FTimeOut.setSingleShot(true);
  // The timer runs for kTimeOutReszty seconds. Each call to fokus, klawisz or keyPressEvent
  // restarts it, and when it runs out the dialog is rejected.
  FTimeOut.setInterval(kTimeOutReszty * 1000);
  connect(&FTimeOut, &QTimer::timeout, this, &QDialog::reject);
  FTimeOut.start();
  pokaz();
  fokus();
}

void Treszta::pokaz() {
  zo_zaplaty->setText(liczba(FModel.zo_zaplaty()));
  podpowiedz->clear();
  for (const std::string& p : FModel.podpowiedz()) podpowiedz->addItem(QString::fromStdString(p));
  gotowka->setText(liczba(FModel.gotowka()));
  reszta1->setText(QString::fromStdString(FModel.resztaTekst()));
}

void Treszta::fokus() {
  gotowka->setFocus();
  gotowka->selectAll();
  FTimeOut.start();
}

void Treszta::klawisz(const QString& znak) {
  if (znak == QStringLiteral("←")) {
    gotowka->backspace();
  } else if (znak == QStringLiteral(",")) {
    if (separatorDozwolony(gotowka->text().toStdString())) gotowka->insert(znak);
  } else {
    gotowka->insert(znak);
  }
  // Emitting textEdited runs the same handler as typing, so the model and the change figure follow
  // keypad input too.
  emit gotowka->textEdited(gotowka->text());
  FTimeOut.start();
}

void Treszta::keyPressEvent(QKeyEvent* e) {
  FTimeOut.start();
  // F10 closes the dialog as accepted, as Return does in the cash field.
  if (e->key() == Qt::Key_F10) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void reszta_gotowki(const std::string& katalog, long double kwota, QWidget* parent) {
  // The dialog's result is not used; the window only shows the change.
  Treszta okno(katalog, kwota, parent);
  okno.exec();
}

std::optional<PodzialPlatnosci> OknoPlatnosciKartaQt::pokaz(const session::R_oper& op, char typ, int id,
                                                            PodzialPlatnosci podzial) {
  terminals::Tplat_karta okno(
      FDm, FUstawienia, [this](const std::string& t) { FDialogi.komunikat(QString::fromStdString(t)); },
      FParent);
  okno.oper_id = op.id;
  okno.id_stacji = FDm.stationId();
  okno.platnosc().typ_platnosci = typ;
  okno.platnosc().id_platnosci = id;
  okno.platnosc().platnosc_karta = podzial.karta;
  okno.platnosc().platnosc_gotowka = podzial.gotowka;
  // A cancelled terminal window gives no split. An accepted one returns the card and cash parts
  // read back from the window, which may differ from those passed in.
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return PodzialPlatnosci{okno.platnosc().platnosc_karta, okno.platnosc().platnosc_gotowka};
}

Tnip_ed::Tnip_ed(const QString& nip, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("NIP"));
  // The incoming number goes through filtrujNip before it is shown, and the validator limits the
  // text to digits and hyphens.
  FEdit = new QLineEdit(QString::fromStdString(filtrujNip(nip.toStdString())), this);
  FEdit->setMaxLength(kNipMaksDlugosc);
  FEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), FEdit));
  FBlad = new QLabel(QString::fromUtf8(kNipNiepoprawny), this);
  FBlad->setStyleSheet(QStringLiteral("color: red;"));
  FBlad->hide();
  auto* uklad = new QVBoxLayout(this);
  uklad->addWidget(FEdit);
  uklad->addWidget(FBlad);
  auto* klawiatura = new QGridLayout;
  const QStringList klawisze = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "-", "←", "C"};
  for (int i = 0; i < klawisze.size(); ++i) {
    auto* b = new QPushButton(klawisze[i], this);
    b->setFocusPolicy(Qt::NoFocus);
    // C empties the field, the arrow deletes one character, and any other key is inserted at the
    // cursor.
    connect(b, &QPushButton::clicked, this, [this, z = klawisze[i]] {
      if (z == QStringLiteral("←"))
        FEdit->backspace();
      else if (z == QStringLiteral("C"))
        FEdit->clear();
      else
        FEdit->insert(z);
    });
    klawiatura->addWidget(b, i / 3, i % 3);
  }
  uklad->addLayout(klawiatura);
  auto* przyciski = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Zapisz"), this);
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  przyciski->addWidget(ok);
  przyciski->addWidget(anuluj);
  uklad->addLayout(przyciski);
  connect(ok, &QPushButton::clicked, this, &Tnip_ed::zapisz);
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tnip_ed::tekst() const { return FEdit->text(); }

void Tnip_ed::zapisz() {
  const std::string t = FEdit->text().toStdString();
  // A rejected number shows the error line and keeps the dialog open. Only an accepted number is
  // saved as the last number and closes the dialog.
  if (!nipDoZapisu(t)) {
    FBlad->show();
    return;
  }
  zapiszOstatniNip(t);
  accept();
}

}  // namespace vardum::sales
