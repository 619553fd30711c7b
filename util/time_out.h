#pragma once

// The count of the dialog time-out (TTimeOut) without any window: the window
// component feeds it every 200 ms with what it sees and applies the answer.

#include <QString>
#include <QtGlobal>

namespace vardum::util {

class TimeOutLogika {
 public:
  // What the component sees at one tick.
  struct Stan {
    qint64 teraz_ms = 0;
    bool okno_ukryte = false;         // the owning window is hidden
    bool inne_okno_aktywne = false;   // another window of this application is active
    bool popup_otwarty = false;       // a popup of the application is open
    qint64 ostatnie_wejscie_ms = -1;  // last key or mouse event of the application, -1 none
    QString podpis_okna;              // the owning window's caption now
  };

  struct Wynik {
    int pozostalo = 0;     // seconds left
    QString podpis;        // caption the window should carry
    bool miganie = false;  // flash the window
    bool koniec = false;   // time is up: the component switched itself off
  };

  int TimeOut = 600;
  int TimeOutMsg = 60;
  int TimeOutFlash = 10;
  QString Caption;

  bool enabled() const { return FEnabled; }
  // Switching on restarts the count.
  void setEnabled(bool on, qint64 teraz_ms);
  void restart(qint64 teraz_ms) { FOstatniaAktywnosc = teraz_ms; }

  Wynik tick(const Stan& s);

 private:
  bool FEnabled = false;
  qint64 FOstatniaAktywnosc = 0;
  QString FPodpisBazowy;
  QString FUstawionyPodpis;
  bool FPodpisZnany = false;
};

// Seconds as a time of day "h:mm:ss".
QString czasDoby(int sekundy);

}  // namespace vardum::util
