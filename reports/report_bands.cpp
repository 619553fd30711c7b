/*
 * Builds the bands shared by sheet reports from Pasmo primitives: each function places texts,
 * lines or images in millimetres from the band's top and fixes the band's height. Texts are placed
 * with zero height, and heights come from the band's zmierz after the texts are placed, so any
 * later placement depends on what was measured before it.
 */
#include "reports/report_bands.h"

namespace vardum::reports {

// Only size, bold and italic are set; the family stays the Czcionka default.
Czcionka czcionkaRaportu(double punkty, bool pogrubiona, bool kursywa) {
  Czcionka c;
  c.punkty = punkty;
  c.pogrubiona = pogrubiona;
  c.kursywa = kursywa;
  return c;
}

Pasmo wierszKolumn(RodzajPasma r, const std::vector<Kolumna>& kolumny, const QStringList& teksty,
                   const Czcionka& c, QColor tlo) {
  Pasmo p(r);
  // Pairs columns with texts up to the shorter list, ignoring the rest; each cell starts 0.5 mm
  // below the band's top.
  for (std::size_t i = 0; i < kolumny.size() && i < static_cast<std::size_t>(teksty.size()); ++i) {
    const Kolumna& k = kolumny[i];
    p.tekst(QRectF(k.x, 0.5, k.szerokosc, 0), teksty[static_cast<qsizetype>(i)], c, k.wyrownanie).tlo = tlo;
  }
  // With a background, a filled strip is inserted at the front of pola so it is drawn under the
  // cells; it runs from 0 to the last column's right edge, so kolumny must not be empty. Columns
  // {0,120} and {120,70} give a 190 mm strip, its height the measured text plus 0.5 mm.
  if (tlo.isValid()) {
    const double h = p.zmierz() + 0.5;
    p.pola.insert(p.pola.begin(),
                  PoleProstokata{QRectF(0, 0, kolumny.back().x + kolumny.back().szerokosc, h), tlo, tlo, 0});
    p.wysokoscMm = h;
  }
  return p;
}

Pasmo naglowekKolumn(const std::vector<Kolumna>& kolumny, const QStringList& teksty) {
  Pasmo p = wierszKolumn(RodzajPasma::NaglowekKolumn, kolumny, teksty, czcionkaRaportu(9, true));
  const double h = p.zmierz();
  // The rule sits 0.5 mm below the measured text, and the band ends another 1 mm below the rule.
  p.linia(0, h + 0.5, kolumny.back().x + kolumny.back().szerokosc);
  p.wysokoscMm = h + 1.5;
  return p;
}

Pasmo tytulRaportu(const QImage& logo, const QStringList& linie, const QDateTime& teraz, double szerokosc) {
  Pasmo p(RodzajPasma::Tytul);
  double y = 0;
  // The logo always gets a fixed 30 × 15 mm box at the top-left.
  if (!logo.isNull()) p.pola.emplace_back(PoleObrazu{QRectF(0, 0, 30, 15), logo});
  // Title lines are stacked in a box from 35 mm to width − 35 mm (120 mm at width 190); the first
  // is 14 pt bold, the rest 11 pt. y takes the measured height after each line, so the next one
  // starts below it.
  for (int i = 0; i < linie.size(); ++i) {
    p.tekst(QRectF(35, y, szerokosc - 70, 0), linie[i], czcionkaRaportu(i == 0 ? 14 : 11, i == 0),
            Wyrownanie::DoSrodka);
    y = p.zmierz();
  }
  // The timestamp takes the rightmost 35 mm, level with the first line.
  p.tekst(QRectF(szerokosc - 35, 0, 35, 0), teraz.toString("yyyy-MM-dd hh:mm"), czcionkaRaportu(8),
          Wyrownanie::DoPrawej);
  // The height is the taller of the text and the 15 mm logo, plus 3 mm.
  p.wysokoscMm = std::max(y, logo.isNull() ? 0.0 : 15.0) + 3;
  return p;
}

Pasmo stopkaRaportu(const QString& podpis, double szerokosc) {
  Pasmo p(RodzajPasma::StopkaStrony);
  p.linia(0, 0, szerokosc);
  p.tekst(QRectF(0, 1, szerokosc - 40, 0), podpis, czcionkaRaportu(7));
  // numeracja is set only on this text, the one carrying the {strona} placeholder.
  p.tekst(QRectF(szerokosc - 40, 1, 40, 0), QStringLiteral("Strona : {strona}"), czcionkaRaportu(7),
          Wyrownanie::DoPrawej)
      .numeracja = true;
  return p;
}

Pasmo podpisy(const QStringList& nazwiska, const QStringList& podpisy, double szerokosc) {
  Pasmo p(RodzajPasma::Podsumowanie);
  // The width is split evenly among captions: 190 mm and two captions give 95 mm each. Names past
  // the caption count are ignored, and missing names leave an empty text.
  const double w = szerokosc / static_cast<double>(podpisy.size());
  for (int i = 0; i < podpisy.size(); ++i) {
    const double x = w * i;
    p.tekst(QRectF(x, 10, w, 0), i < nazwiska.size() ? nazwiska[i] : QString(), czcionkaRaportu(9),
            Wyrownanie::DoSrodka);
    // The signature line runs 5 mm in from each side of its slot, at 20 mm, just above the caption
    // at 21 mm.
    p.linia(x + 5, 20, w - 10);
    p.tekst(QRectF(x, 21, w, 0), podpisy[i], czcionkaRaportu(8, false, true), Wyrownanie::DoSrodka);
  }
  return p;
}

}  // namespace vardum::reports
