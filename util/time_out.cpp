/*
 * Counts down an inactivity time-out from the last activity. At each tick it works out the caption
 * and flashing the window should show. A hidden window, another active window or an open popup
 * count as activity, and newer input moves the start forward.
 */
#include "util/time_out.h"

namespace vardum::util {

QString czasDoby(int sekundy) {
  // Example: 3725 seconds give "1:02:05". Hours are not wrapped at 24.
  return QStringLiteral("%1:%2:%3")
      .arg(sekundy / 3600)
      .arg((sekundy / 60) % 60, 2, 10, QChar('0'))
      .arg(sekundy % 60, 2, 10, QChar('0'));
}

void TimeOutLogika::setEnabled(bool on, qint64 teraz_ms) {
  // Only the switch from off to on restarts the count; enabling again while on keeps the old
  // start.
  if (on && !FEnabled) FOstatniaAktywnosc = teraz_ms;
  FEnabled = on;
}

TimeOutLogika::Wynik TimeOutLogika::tick(const Stan& s) {
  if (s.okno_ukryte || s.inne_okno_aktywne || s.popup_otwarty) FOstatniaAktywnosc = s.teraz_ms;
  if (s.ostatnie_wejscie_ms > FOstatniaAktywnosc) FOstatniaAktywnosc = s.ostatnie_wejscie_ms;

  Wynik w;
  // Whole seconds, truncated. The remainder below is clamped so it never drops under 0.
  const qint64 minelo = (s.teraz_ms - FOstatniaAktywnosc) / 1000;
  w.pozostalo = static_cast<int>(std::max<qint64>(0, TimeOut - minelo));

  // A caption set by someone else since our last change becomes the base.
  if (!FPodpisZnany || s.podpis_okna != FUstawionyPodpis) {
    FPodpisBazowy = s.podpis_okna;
    FPodpisZnany = true;
  }
  // Example: with TimeOutMsg 60 and 45 s left, the caption is base + " " + Caption + "0:00:45".
  // Storing it in FUstawionyPodpis lets the next tick recognise the caption as its own.
  w.podpis = w.pozostalo < TimeOutMsg ? FPodpisBazowy + " " + Caption + czasDoby(w.pozostalo) : FPodpisBazowy;
  FUstawionyPodpis = w.podpis;
  w.miganie = w.pozostalo < TimeOutFlash;
  if (w.pozostalo == 0) {
    // The component switches itself off here and reports this to the caller through koniec.
    FEnabled = false;
    w.koniec = true;
  }
  return w;
}

}  // namespace vardum::util
