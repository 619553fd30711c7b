#pragma once

// Banded reports: a report is a page setup and bands (title, page header and
// footer, column header, group headers, details, child bands and summary).
// Each band measures itself (text fields grow to hold their wrapped text)
// and the layout paginates the bands into a page model. A composite report
// lays out several reports one after another, each from a new page, with one
// page numbering.

#include "reports/page_model.h"

#include <optional>
#include <variant>
#include <vector>

namespace vardum::reports {

enum class RodzajPasma {
  Tytul,           // once, at the top of the first page
  NaglowekStrony,  // top of every page
  StopkaStrony,    // bottom of every page
  NaglowekKolumn,  // under the page header of every page with contents
  NaglowekGrupy,
  Szczegoly,
  Potomny,      // a child band, printed right after its parent
  Podsumowanie  // once, after the contents
};

// Fields placed in millimetres from the band's top-left corner.
struct PoleTekstu {
  QRectF obszar;  // the height is the minimum; a stretching field grows to its text
  QString tekst;
  Czcionka czcionka;
  Wyrownanie wyrownanie = Wyrownanie::DoLewej;
  QColor tlo;
  bool rozciagaj = true;
  // "{strona}" and "{stron}" in the text become the page number and count.
  bool numeracja = false;
};
struct PoleProstokata {
  QRectF obszar;
  QColor obrys = Qt::black;
  QColor wypelnienie;
  double gruboscMm = 0.2;
};
struct PoleObrazu {
  QRectF obszar;
  QImage obraz;
};
using Pole = std::variant<PoleTekstu, PoleProstokata, PoleObrazu>;

struct Pasmo {
  RodzajPasma rodzaj = RodzajPasma::Szczegoly;
  double wysokoscMm = 0;  // minimum height
  std::vector<Pole> pola;
  // Not left alone at the bottom of a page: moves to the next page with the
  // band that follows (group headers).
  bool trzymajZNastepnym = false;
  std::vector<Pasmo> potomne;  // child bands, printed right after this one

  explicit Pasmo(RodzajPasma r = RodzajPasma::Szczegoly, double wysokosc = 0)
      : rodzaj(r), wysokoscMm(wysokosc) {}
  PoleTekstu& tekst(QRectF obszar, QString t, Czcionka c = {}, Wyrownanie w = Wyrownanie::DoLewej);
  void linia(double x, double y, double szerokosc, QColor kolor = Qt::black, double grubosc = 0.2);
  // Height with the stretching fields grown to their text (children excluded).
  double zmierz() const;
};

struct UstawieniaStrony {
  QSizeF rozmiarMm{210, 297};
  double lewyMm = 10, prawyMm = 10, gornyMm = 10, dolnyMm = 10;
};

class Raport {
 public:
  UstawieniaStrony strona;
  std::optional<Pasmo> tytul, naglowekStrony, stopkaStrony, naglowekKolumn, podsumowanie;
  std::vector<Pasmo> tresc;  // group headers and details with their children, in print order
  // When false and `tresc` is empty the report gives no pages at all.
  bool drukujPusty = true;

  ModelWydruku rozloz(const QString& tytulZadania = {}) const;
};

// The reports one after another, each from a new page; page numbers run
// through the whole document.
ModelWydruku rozlozZlozony(const std::vector<const Raport*>& raporty, const QString& tytulZadania = {});

}  // namespace vardum::reports
