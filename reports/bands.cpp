/*
 * Lays out banded reports onto the pages of a ModelWydruku. Uklad keeps a running position FY on
 * the current page. Each band is placed at the left margin and FY, and FY then grows by the band's
 * measured height. Before each contents block zrobMiejsce starts a new page when the block would
 * reach below the footer; the old page gets its footer, the new one its page and column headers.
 * Page-number placeholders are recorded while placing and filled in by numeruj once every report
 * has been laid out and the page count is known.
 */
#include "reports/bands.h"

#include "reports/measure.h"

#include <algorithm>

namespace vardum::reports {
namespace {

// The field's bottom edge within its band; a stretching text field reaches as far as its wrapped
// text needs when that exceeds its box.
double wysokoscPola(const Pole& p) {
  if (const auto* t = std::get_if<PoleTekstu>(&p)) {
    double h = t->obszar.height();
    if (t->rozciagaj) h = std::max(h, wysokoscTekstuMm(t->tekst, t->czcionka, t->obszar.width()));
    return t->obszar.top() + h;
  }
  if (const auto* r = std::get_if<PoleProstokata>(&p)) return r->obszar.bottom();
  return std::get<PoleObrazu>(p).obszar.bottom();
}

// A band with its children as the one block that is placed.
double wysokoscBloku(const Pasmo& p) {
  double h = p.zmierz();
  for (const Pasmo& c : p.potomne) h += wysokoscBloku(c);
  return h;
}

class Uklad {
 public:
  explicit Uklad(ModelWydruku& model) : FModel(model) {}

  void raport(const Raport& r) {
    if (!r.drukujPusty && r.tresc.empty()) return;
    FRaport = &r;
    nowaStrona();
    if (r.tytul) umiesc(*r.tytul);
    // The column header is left out when the report has no contents.
    if (r.naglowekKolumn && !r.tresc.empty()) umiesc(*r.naglowekKolumn);
    FPoczatekTresci = FY;
    for (std::size_t i = 0; i < r.tresc.size(); ++i) {
      const Pasmo& p = r.tresc[i];
      double potrzeba = wysokoscBloku(p);
      // A 6 mm group header kept with a 20 mm detail asks for 26 mm, so both move to the next page
      // together.
      if (p.trzymajZNastepnym && i + 1 < r.tresc.size()) potrzeba += wysokoscBloku(r.tresc[i + 1]);
      zrobMiejsce(potrzeba);
      umiescBlok(p);
    }
    if (r.podsumowanie) {
      zrobMiejsce(wysokoscBloku(*r.podsumowanie));
      umiescBlok(*r.podsumowanie);
    }
    zamknijStrone();
  }

 private:
  double dol() const {
    const UstawieniaStrony& s = FRaport->strona;
    const double stopka = FRaport->stopkaStrony ? wysokoscBloku(*FRaport->stopkaStrony) : 0;
    // The lowest point for contents: page height minus bottom margin minus footer height, e.g. 297
    // - 10 - 8 = 279 mm.
    return s.rozmiarMm.height() - s.dolnyMm - stopka;
  }

  void nowaStrona() {
    // An open page gets its footer before the new page is started.
    zamknijStrone();
    Strona s;
    s.rozmiarMm = FRaport->strona.rozmiarMm;
    FModel.strony.push_back(std::move(s));
    FOtwarta = true;
    FY = FRaport->strona.gornyMm;
    if (FRaport->naglowekStrony) umiescBlok(*FRaport->naglowekStrony);
    FPoczatekTresci = FY;
  }

  void zamknijStrone() {
    if (!FOtwarta) return;
    if (FRaport->stopkaStrony) {
      // The footer sits at the same bottom position on every page, not right after the contents.
      FY = dol();
      umiescBlok(*FRaport->stopkaStrony);
    }
    FOtwarta = false;
  }

  // A new page when the block does not fit, unless the page holds nothing
  // yet (a block taller than a page is placed anyway and cut by the page).
  void zrobMiejsce(double wysokosc) {
    // The 1e-6 tolerance keeps a block that ends exactly at the limit on the page despite
    // rounding.
    if (FY + wysokosc <= dol() + 1e-6 || FY <= FPoczatekTresci + 1e-6) return;
    nowaStrona();
    if (FRaport->naglowekKolumn) umiesc(*FRaport->naglowekKolumn);
    FPoczatekTresci = FY;
  }

  void umiescBlok(const Pasmo& p) {
    umiesc(p);
    for (const Pasmo& c : p.potomne) umiescBlok(c);
  }

  void umiesc(const Pasmo& p) {
    const double x0 = FRaport->strona.lewyMm;
    Strona& s = FModel.strony.back();
    for (const Pole& pole : p.pola) {
      if (const auto* t = std::get_if<PoleTekstu>(&pole)) {
        TekstNaStronie e;
        e.obszar = t->obszar.translated(x0, FY);
        if (t->rozciagaj)
          e.obszar.setHeight(
              std::max(t->obszar.height(), wysokoscTekstuMm(t->tekst, t->czcionka, t->obszar.width())));
        e.tekst = t->tekst;
        e.czcionka = t->czcionka;
        e.wyrownanie = t->wyrownanie;
        e.tlo = t->tlo;
        // Stores the page index and the element index; both stay valid because pages and elements
        // are only appended.
        if (t->numeracja) FNumerowane.push_back({FModel.strony.size() - 1, s.elementy.size()});
        s.elementy.emplace_back(std::move(e));
      } else if (const auto* r = std::get_if<PoleProstokata>(&pole)) {
        s.elementy.emplace_back(
            ProstokatNaStronie{r->obszar.translated(x0, FY), r->obrys, r->wypelnienie, r->gruboscMm});
      } else {
        const auto& o = std::get<PoleObrazu>(pole);
        s.elementy.emplace_back(ObrazNaStronie{o.obszar.translated(x0, FY), o.obraz});
      }
    }
    // Advances by this band's own height only; umiescBlok places the children after it.
    FY += p.zmierz();
  }

 public:
  // Page numbers once every page is known.
  void numeruj() {
    const QString stron = QString::number(FModel.strony.size());
    for (const auto& [strona, element] : FNumerowane) {
      // On page 2 of 5, "{strona}/{stron}" becomes "2/5".
      auto& t = std::get<TekstNaStronie>(FModel.strony[strona].elementy[element]);
      t.tekst.replace(QStringLiteral("{strona}"), QString::number(strona + 1))
          .replace(QStringLiteral("{stron}"), stron);
    }
  }

 private:
  ModelWydruku& FModel;
  const Raport* FRaport = nullptr;
  bool FOtwarta = false;
  double FY = 0;
  double FPoczatekTresci = 0;
  std::vector<std::pair<std::size_t, std::size_t>> FNumerowane;
};

}  // namespace

PoleTekstu& Pasmo::tekst(QRectF obszar, QString t, Czcionka c, Wyrownanie w) {
  PoleTekstu p;
  p.obszar = obszar;
  p.tekst = std::move(t);
  p.czcionka = std::move(c);
  p.wyrownanie = w;
  pola.emplace_back(std::move(p));
  // The returned reference lets the caller set more flags such as numeracja; adding another field
  // to pola can invalidate it.
  return std::get<PoleTekstu>(pola.back());
}

void Pasmo::linia(double x, double y, double szerokosc, QColor kolor, double grubosc) {
  // A line is a rectangle of zero height drawn with the outline colour and no fill.
  pola.emplace_back(PoleProstokata{QRectF(x, y, szerokosc, 0), kolor, {}, grubosc});
}

double Pasmo::zmierz() const {
  double h = wysokoscMm;
  // The height is the larger of the minimum height and the lowest field bottom, e.g. a minimum of
  // 5 mm with a field ending at 7.5 mm gives 7.5 mm.
  for (const Pole& p : pola) h = std::max(h, wysokoscPola(p));
  return h;
}

ModelWydruku Raport::rozloz(const QString& tytulZadania) const { return rozlozZlozony({this}, tytulZadania); }

ModelWydruku rozlozZlozony(const std::vector<const Raport*>& raporty, const QString& tytulZadania) {
  ModelWydruku model;
  model.tytul = tytulZadania;
  // One Uklad serves all the reports, so each report starts a new page in the same model.
  Uklad u(model);
  for (const Raport* r : raporty) u.raport(*r);
  u.numeruj();
  return model;
}

}  // namespace vardum::reports
