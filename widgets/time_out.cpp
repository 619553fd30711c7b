/*
 * Drives window time-outs from one application-wide input clock. A single event filter stamps the
 * time of every key, mouse, wheel and touch event. Each TTimeOut polls every 200 ms and gathers
 * its window's state into a Stan for util::TimeOutLogika. It then applies the result: it sets the
 * caption, flashes the window and, at the end, calls OnTimeOut or closes the window.
 */
#include "widgets/time_out.h"

#include <QApplication>
#include <QElapsedTimer>

namespace vardum::widgets {

namespace {

QElapsedTimer& zegar() {
  static QElapsedTimer z = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return z;
}

// Stays -1 until the filter has seen the first input event.
qint64 g_ostatnie_wejscie = -1;
std::function<qint64()> g_zegar_testowy;

// Watches every key and mouse event of the application.
class StraznikWejscia : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        g_ostatnie_wejscie = TTimeOut::teraz();
        break;
      default:
        break;
    }
    // The filter only watches: the base call lets every event through.
    return QObject::eventFilter(o, e);
  }
};

void zainstalujStraznika() {
  // The filter is installed once and parented to qApp. When no application exists yet, the next
  // TTimeOut tries again.
  static StraznikWejscia* s = nullptr;
  if (!s && qApp) {
    s = new StraznikWejscia(qApp);
    qApp->installEventFilter(s);
  }
}

}  // namespace

qint64 TTimeOut::teraz() { return g_zegar_testowy ? g_zegar_testowy() : zegar().elapsed(); }
void TTimeOut::ustawZegar(std::function<qint64()> z) { g_zegar_testowy = std::move(z); }
qint64 TTimeOut::ostatnieWejscie() { return g_ostatnie_wejscie; }

TTimeOut::TTimeOut(QWidget* okno) : QObject(okno), FOkno(okno) {
  zainstalujStraznika();
  FTimer.setInterval(200);
  connect(&FTimer, &QTimer::timeout, this, &TTimeOut::tick);
  setEnabled(true);
}

void TTimeOut::setEnabled(bool on) {
  FLogika.setEnabled(on, teraz());
  if (on)
    FTimer.start();
  else
    FTimer.stop();
}

void TTimeOut::tick() {
  if (!FLogika.enabled()) return;
  QWidget* okno = FOkno->window();
  util::TimeOutLogika::Stan s;
  s.teraz_ms = teraz();
  s.okno_ukryte = !okno->isVisible();
  QWidget* aktywne = QApplication::activeWindow();
  // Another program holding the focus leaves activeWindow empty: the count
  // goes on then.
  s.inne_okno_aktywne = aktywne && aktywne != okno;
  s.popup_otwarty = QApplication::activePopupWidget() != nullptr;
  s.ostatnie_wejscie_ms = g_ostatnie_wejscie;
  s.podpis_okna = okno->windowTitle();
  const util::TimeOutLogika::Wynik w = FLogika.tick(s);
  // The title is set only when it changed, which avoids needless title updates every 200 ms.
  if (okno->windowTitle() != w.podpis) okno->setWindowTitle(w.podpis);
  if (w.miganie) {
    QApplication::alert(okno, 1000);
    emit miganie();
  }
  if (w.koniec) {
    // The timer stops first, so no tick fires while OnTimeOut or the close runs.
    FTimer.stop();
    if (OnTimeOut) {
      OnTimeOut();
    } else {
      if (QWidget* f = okno->focusWidget()) f->clearFocus();
      okno->close();
    }
  }
}

}  // namespace vardum::widgets
