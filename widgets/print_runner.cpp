/*
 * Shows a modal, frameless waiting window with a spinner while a printout runs. naWatku runs the
 * work on a separate thread and spins a local event loop so the window keeps animating. It then
 * rethrows any exception from the work on the calling thread. It creates a window only when none
 * is current in s_biezacy, so nested calls share the one already shown. DrukowanieZOknem sends and
 * prints through its inner object behind that window.
 */
#include "widgets/print_runner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <thread>

#include "widgets/pictures.h"

namespace vardum::widgets {

namespace {

constexpr int kRamion = 12;  // spokes of the spinner
constexpr int kKrokAnimacjiMs = 80;

}  // namespace

TAnimacja::TAnimacja(QWidget* rodzic) : QWidget(rodzic) {
  setObjectName("animacja");
  auto* zegar = new QTimer(this);
  zegar->setInterval(kKrokAnimacjiMs);
  connect(zegar, &QTimer::timeout, this, [this] {
    // Steps cycle from 0 to 11, one every 80 ms, so a full turn takes 960 ms.
    FKrok = (FKrok + 1) % kRamion;
    update();
  });
  zegar->start();
}

void TAnimacja::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal r = std::min(width(), height()) / 2.0;
  p.translate(width() / 2.0, height() / 2.0);
  for (int i = 0; i < kRamion; ++i) {
    // The spoke at the current step is the darkest; the ones behind it fade.
    const int wiek = (FKrok - i + kRamion) % kRamion;
    QColor c(40, 100, 170);
    c.setAlpha(255 - wiek * (200 / kRamion));
    p.setPen(QPen(c, r / 5, Qt::SolidLine, Qt::RoundCap));
    p.save();
    p.rotate(i * 360.0 / kRamion);
    p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.85));
    p.restore();
  }
}

Tdrukowanie* Tdrukowanie::s_biezacy = nullptr;

Tdrukowanie::Tdrukowanie(QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("Tdrukowanie");
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(380, 120);
  zaokraglijOkno(this);
  auto* tlo = new QLabel(this);
  tlo->setGeometry(rect());
  tlo->setPixmap(tloOkna(size(), QColor(225, 235, 250)));
  animacja = new TAnimacja(this);
  animacja->setGeometry(25, 20, 80, 80);
  napis = new QLabel(this);
  napis->setObjectName("napis");
  napis->setGeometry(120, 20, 240, 80);
  QFont f("Tahoma");
  f.setBold(true);
  f.setPixelSize(20);
  napis->setFont(f);
  napis->setAlignment(Qt::AlignCenter);
  napis->setText(QString::fromUtf8(kTrwaDrukowanie));
  setCursor(Qt::WaitCursor);
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

Tdrukowanie::~Tdrukowanie() {
  // From here on closeEvent accepts a close.
  FZamykanie = true;
  // The current pointer is cleared only if it still names this window.
  if (s_biezacy == this) s_biezacy = nullptr;
}

Tdrukowanie* Tdrukowanie::biezacy() { return s_biezacy; }

void Tdrukowanie::pokaz() {
  s_biezacy = this;
  show();
  raise();
  // Paint before the printout starts: input meant for the windows below is
  // refused by the modality, not kept for later.
  repaint();
  QCoreApplication::processEvents();
}

// The window is closed only by the end of the printout.
void Tdrukowanie::keyPressEvent(QKeyEvent* e) { e->accept(); }

void Tdrukowanie::closeEvent(QCloseEvent* e) {
  if (FZamykanie)
    e->accept();
  else
    e->ignore();
}

// Escape and other rejects do nothing, so the window ends only when it is destroyed.
void Tdrukowanie::reject() {}

void Tdrukowanie::naWatku(QWidget* rodzic, const std::function<void()>& praca) {
  std::unique_ptr<Tdrukowanie> okno;
  // A nested call reuses the window already shown; only the outermost call owns the window and
  // destroys it.
  if (!s_biezacy) {
    okno = std::make_unique<Tdrukowanie>(rodzic);
    okno->pokaz();
  }
  QEventLoop petla;
  std::exception_ptr blad;
  // The lambda captures locals by reference. They outlive the thread because join follows exec.
  std::thread watek([&] {
    try {
      praca();
    } catch (...) {
      blad = std::current_exception();
    }
    // Queued: seen by the loop below even when the work ended before it ran.
    QMetaObject::invokeMethod(
        &petla, [&petla] { petla.quit(); }, Qt::QueuedConnection);
  });
  // Runs until the worker's queued quit arrives; meanwhile the GUI thread keeps animating the
  // spinner.
  petla.exec();
  watek.join();
  // okno destroys the window on the way out, whether by normal return or by the rethrow unwinding.
  if (blad) std::rethrow_exception(blad);
}

platform::WynikZlecenia DrukowanieZOknem::wyslij(const std::string& drukarka, const std::string& tytul,
                                                 const std::vector<platform::DokumentWydruku>& dokumenty) {
  // The waiting window's parent is the active window, which may be null.
  return Tdrukowanie::czekaj(QApplication::activeWindow(),
                             [&] { return FWewnetrzne.wyslij(drukarka, tytul, dokumenty); });
}

void DrukowanieZOknem::wykonaj(const std::function<void()>& wydruk) {
  Tdrukowanie::wykonaj(QApplication::activeWindow(), wydruk);
}

}  // namespace vardum::widgets
