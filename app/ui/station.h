#pragma once

// The station's start-up on the main thread, from the update registration to
// the message loop, and its shutdown.

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace vardum::app {

// Splash window: 400 × 400, no border, on top, centred; closes (hides)
// itself after 10 seconds.
class Tpowitanie : public QWidget {
  Q_OBJECT
 public:
  Tpowitanie();
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* FAnimacja;
  QTimer FKlatki;
  int FKlatka = 0;
};

// Values read once at start-up for the diagnostics and the support mail.
struct WartosciStacji {
  QString firma;          // company name (unscrambled)
  QString opisKomputera;  // the station's computer description
  QString baza;           // the database name the connection uses
};
const WartosciStacji& wartosciStacji();

// Start-up's settings of the application object: its title "vardum.jxt" and
// the program's fixed number and date formats.
void przygotujAplikacje();

// Runs the program; returns the process exit status.
int uruchomStacje(int argc, char** argv);

}  // namespace vardum::app
