/*
 * Builds the window for changing how a payment was made. Two panels show the card and cash
 * amounts, a swap button exchanges them, and Zatwierdź books the change through
 * zmienFormePlatnosci. FKwoty holds the amounts. showEvent snapshots them with zapamietaj and
 * marks which form the payment had when the window opened. zamienClick swaps the amounts and
 * prints them again, and zatwierdzClick books the change from the before and after values. The
 * layout uses absolute positions in a fixed 423 by 286 window, centred on the primary screen.
 */
#include "terminals/ui/plat_zm.h"

#include "util/fit_font.h"
#include "util/formats.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace vardum::terminals {
namespace {

// A colour given as a BGR value.
QString kolorBgr(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff).name(); }

QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst, const QString& kolor,
                      const QRect& r) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(nazwa);
  b->setGeometry(r);
  b->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: white; font: bold 16pt; border: 0; }").arg(kolor));
  return b;
}

// A bold font of `punkty` points, made smaller until `tekst` fits `etykieta`
// (a caption or an amount never runs past its field, whatever the screen).
void dopasuj(QLabel* etykieta, const QString& tekst, int punkty, int minimum) {
  // Sets the font before the text, and leaves 4 px of margin inside the label. FitFont never goes
  // below `minimum` points.
  QFont f = etykieta->font();
  f.setBold(true);
  f.setPointSize(punkty);
  util::FitFont(tekst, etykieta->contentsRect().width() - 4, minimum, f);
  etykieta->setFont(f);
  etykieta->setText(tekst);
}

// The marker beside each amount, wide enough for "GOTÓWKA", and the amount
// right of it.
constexpr int kPanel = 300, kZnacznik = 96, kWysokosc = 70;

}  // namespace

Tplat_zm::Tplat_zm(db::TDM1& dm, session::Dialogs& dialogi, int id_operatora, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), FDm(dm), FDialogi(dialogi), FIdOperatora(id_operatora) {
  setObjectName("plat_zm");
  setFixedSize(423, 286);
  setStyleSheet(QStringLiteral("QDialog#plat_zm { background: #2d3e50; }"));
  // Each panel is a white 300 by 70 frame. A 96 px marker on its left holds the caption, and the
  // amount label sits 8 px right of the marker and is 188 px wide.
  auto panel = [this](const char* nazwa, const QString& podpis, int y, QLabel*& etykieta, QFrame*& znacznik) {
    auto* p = new QFrame(this);
    p->setObjectName(nazwa);
    p->setGeometry(16, y, kPanel, kWysokosc);
    p->setStyleSheet(QStringLiteral("background: white;"));
    znacznik = new QFrame(p);
    znacznik->setObjectName(QString::fromLatin1(nazwa) + "_znacznik");
    znacznik->setGeometry(0, 0, kZnacznik, kWysokosc);
    auto* ikona = new QLabel(znacznik);
    ikona->setObjectName(QString::fromLatin1(nazwa) + "_podpis");
    ikona->setGeometry(0, 0, kZnacznik, kWysokosc);
    ikona->setAlignment(Qt::AlignCenter);
    ikona->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The caption never changes, so it is fitted once here, starting at 12 pt and going no lower
    // than 6.
    dopasuj(ikona, podpis, 12, 6);
    etykieta = new QLabel(p);
    etykieta->setObjectName(nazwa);
    etykieta->setGeometry(kZnacznik + 8, 0, kPanel - kZnacznik - 16, kWysokosc);
    etykieta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    etykieta->setStyleSheet(QStringLiteral("color: black;"));
  };
  panel("karta", QStringLiteral("KARTA"), 16, karta, karta_znacznik);
  // The panel is at y 102, which is the first panel's 16 plus its height of 70 plus a 16 px gap.
  panel("gotowka", QString::fromUtf8("GOTÓWKA"), 102, gotowka, gotowka_znacznik);
  zamien =
      przycisk(this, "zamien", QString::fromUtf8("⇅"), QStringLiteral("#3a6ea5"), QRect(330, 16, 77, 156));
  zatwierdz = przycisk(this, "zatwierdz", QString::fromUtf8("Zatwierdź"), QStringLiteral("#2e8b57"),
                       QRect(16, 196, 190, 74));
  anuluj =
      przycisk(this, "anuluj", QStringLiteral("Anuluj"), QStringLiteral("#c0392b"), QRect(217, 196, 190, 74));
  connect(zamien, &QPushButton::clicked, this, [this] { zamienClick(); });
  connect(zatwierdz, &QPushButton::clicked, this, [this] { zatwierdzClick(); });
  // Cancel rejects the window directly and books nothing.
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);

  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setTimeOutFlash(5);
  TimeOut1->setEnabled(false);
  // The window's centre goes to the centre of the available area. For a 1920 by 1080 area at the
  // origin, that area's centre (959, 539) minus the window's (211, 142) moves the window to (748,
  // 397).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Takes a snapshot on every show, so "no change" always means no change since the window last
// appeared.
void Tplat_zm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FKwoty.zapamietaj();
  const QString uzywany = QStringLiteral("background: %1;").arg(kolorBgr(4671397));
  const QString inny = QStringLiteral("background: %1;").arg(kolorBgr(11691808));
  karta_znacznik->setStyleSheet(FKwoty.kartaNaWejsciu() ? uzywany : inny);
  gotowka_znacznik->setStyleSheet(FKwoty.kartaNaWejsciu() ? inny : uzywany);
  wypisz_platnosc();
  // Idle counting starts only once the window is visible.
  TimeOut1->setEnabled(true);
}

// Both amounts start at 22 pt and shrink to no less than 10 pt.
void Tplat_zm::wypisz_platnosc() {
  dopasuj(karta, QString::fromStdString(util::FormatMoney(FKwoty.platnosc_karta)) + QString::fromUtf8(" zł"),
          22, 10);
  dopasuj(gotowka,
          QString::fromStdString(util::FormatMoney(FKwoty.platnosc_gotowka)) + QString::fromUtf8(" zł"), 22,
          10);
}

void Tplat_zm::zamienClick() {
  FKwoty.zamien();
  wypisz_platnosc();
}

// Checks in a fixed order: nothing changed gives a message, then the cashier confirms, then two
// zero amounts give a message, and only then is the change booked. The window closes as accepted
// only when the booking succeeded. Otherwise any message from the booking is shown, and the window
// stays open.
void Tplat_zm::zatwierdzClick() {
  if (FKwoty.bezZmian()) {
    FDialogi.komunikat(QString::fromUtf8(kBrakZmian));
    return;
  }
  if (!FDialogi.pytanie(true, QString::fromUtf8(kCzyZmienicForme), false)) return;
  if (FKwoty.obieZerowe()) {
    FDialogi.komunikat(QString::fromUtf8(kKwotaMusiBycWieksza));
    return;
  }
  WynikZmiany w;
  {
    // The wait notice lives in this block, so it is gone before the result or message appears.
    session::Czekanie c(FDialogi, kWaitZmianaFormy);
    w = zmienFormePlatnosci(FDm, id_paragonu, FKwoty.przed(), FKwoty.po(), FIdOperatora);
  }
  if (w.zaksiegowano) {
    accept();
    return;
  }
  if (!w.komunikat.empty()) FDialogi.komunikat(QString::fromStdString(w.komunikat));
}

}  // namespace vardum::terminals
