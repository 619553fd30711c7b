#pragma once

// A laid-out printout: pages of items placed in millimetres from the page's
// top-left corner. The band layout produces it, the renderer draws it into a
// PDF or the preview, and tests read it directly (strike-outs and grey lines
// do not survive a text extraction of the PDF).

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

namespace vardum::reports {

struct Czcionka {
  QString rodzina = QStringLiteral("Arial");
  double punkty = 10;
  bool pogrubiona = false;
  bool kursywa = false;
  bool podkreslona = false;
  bool przekreslona = false;
  bool operator==(const Czcionka&) const = default;
};

enum class Wyrownanie { DoLewej, DoSrodka, DoPrawej };

struct TekstNaStronie {
  QRectF obszar;  // mm
  QString tekst;  // may hold line breaks; wrapped to the width
  Czcionka czcionka;
  Wyrownanie wyrownanie = Wyrownanie::DoLewej;
  QColor tlo;  // invalid: transparent
  QColor kolor = Qt::black;
};

struct ProstokatNaStronie {
  QRectF obszar;  // mm; a zero height draws a horizontal line
  QColor obrys = Qt::black;
  QColor wypelnienie;  // invalid: none
  double gruboscMm = 0.2;
};

struct ObrazNaStronie {
  QRectF obszar;  // mm
  QImage obraz;
};

using Element = std::variant<TekstNaStronie, ProstokatNaStronie, ObrazNaStronie>;

struct Strona {
  QSizeF rozmiarMm{210, 297};
  std::vector<Element> elementy;

  // The texts of the page in placing order.
  std::vector<const TekstNaStronie*> teksty() const;
  // The first text item whose text equals `t` (nullptr when none).
  const TekstNaStronie* tekst(const QString& t) const;
};

struct ModelWydruku {
  QString tytul;  // the job's title
  std::vector<Strona> strony;
};

}  // namespace vardum::reports
