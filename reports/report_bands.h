#pragma once

// Bands shared by the sheet reports: a title with the firm's logo, rows of
// columns, the page footer with the signature text and page number, and the
// signature lines.

#include "reports/bands.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace vardum::reports {

inline constexpr double kSzerokoscA4 = 190;  // printable width of an A4 sheet, mm

struct Kolumna {
  double x = 0;
  double szerokosc = 0;
  Wyrownanie wyrownanie = Wyrownanie::DoLewej;
};

Czcionka czcionkaRaportu(double punkty, bool pogrubiona = false, bool kursywa = false);

// One line of cells; `tlo` fills the whole line (invalid: none).
Pasmo wierszKolumn(RodzajPasma r, const std::vector<Kolumna>& kolumny, const QStringList& teksty,
                   const Czcionka& c, QColor tlo = {});
// A column header: bold cells over a line.
Pasmo naglowekKolumn(const std::vector<Kolumna>& kolumny, const QStringList& teksty);
// Title: the logo at the left (when there is one), the title lines centred,
// the date and time at the right.
Pasmo tytulRaportu(const QImage& logo, const QStringList& linie, const QDateTime& teraz,
                   double szerokosc = kSzerokoscA4);
// Page footer: `podpis` at the left, "Strona : N" at the right.
Pasmo stopkaRaportu(const QString& podpis, double szerokosc = kSzerokoscA4);
// Signature lines side by side: a name above each caption (may be empty).
Pasmo podpisy(const QStringList& nazwiska, const QStringList& podpisy, double szerokosc = kSzerokoscA4);

}  // namespace vardum::reports
