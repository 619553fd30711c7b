/*
 * Draws the page model with QPainter, turning millimetres into device pixels by one scale factor.
 * rysujStrone walks a page's items in order, so later items paint over earlier ones. doPdf drives
 * it page by page into an in-memory PDF at 600 dpi, and doObrazu into a white image at a chosen
 * dpi for the preview.
 */
#include "reports/render.h"

#include "reports/measure.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vardum::reports {
namespace {

constexpr int kPdfDpi = 600;

// Scales every coordinate by s; at 600 dpi s ≈ 23.62, so a 10 mm wide rectangle becomes about 236
// px.
QRectF naPx(const QRectF& mm, double s) { return {mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s}; }

void rysujTekst(QPainter& p, const TekstNaStronie& t, double s) {
  const QRectF r = naPx(t.obszar, s);
  // The background is filled before the text so the text lands on top.
  if (t.tlo.isValid()) p.fillRect(r, t.tlo);
  p.setFont(czcionkaQt(t.czcionka));
  p.setPen(t.kolor);
  p.drawText(r, flagiTekstu(t.wyrownanie), t.tekst);
}

void rysujProstokat(QPainter& p, const ProstokatNaStronie& r, double s) {
  const QRectF o = naPx(r.obszar, s);
  QPen pioro(r.obrys);
  // Pen width follows the same scale: 0.2 mm at 600 dpi is about 4.7 px.
  pioro.setWidthF(r.gruboscMm * s);
  p.setPen(r.obrys.isValid() ? pioro : QPen(Qt::NoPen));
  p.setBrush(r.wypelnienie.isValid() ? QBrush(r.wypelnienie) : QBrush(Qt::NoBrush));
  // A zero or negative height draws only the top edge as a line, so the brush has no effect there.
  if (r.obszar.height() <= 0)
    p.drawLine(o.topLeft(), o.topRight());
  else
    p.drawRect(o);
}

}  // namespace

void rysujStrone(QPainter& p, const Strona& strona, double pxNaMm) {
  // save and restore leave the caller's font, pen, brush and hints as they were.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const Element& e : strona.elementy) {
    if (const auto* t = std::get_if<TekstNaStronie>(&e))
      rysujTekst(p, *t, pxNaMm);
    else if (const auto* r = std::get_if<ProstokatNaStronie>(&e))
      rysujProstokat(p, *r, pxNaMm);
    else {
      const auto& o = std::get<ObrazNaStronie>(e);
      p.drawImage(naPx(o.obszar, pxNaMm), o.obraz);
    }
  }
  p.restore();
}

QByteArray doPdf(const ModelWydruku& model, int od, int doStrony) {
  // An end below zero or past the page count is replaced by the page count.
  if (doStrony < 0 || doStrony > static_cast<int>(model.strony.size()))
    doStrony = static_cast<int>(model.strony.size());
  QByteArray dane;
  QBuffer bufor(&dane);
  bufor.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&bufor);
    pdf.setResolution(kPdfDpi);
    pdf.setTitle(model.tytul);
    pdf.setCreator(QStringLiteral("vardum.jxt"));
    const double s = kPdfDpi / 25.4;
    QPainter p;
    for (int i = od; i < doStrony; ++i) {
      const Strona& strona = model.strony[i];
      // Each page gets its own size with zero margins, so millimetre coordinates count from the
      // sheet's top-left corner.
      const QPageLayout uklad(QPageSize(strona.rozmiarMm, QPageSize::Millimeter), QPageLayout::Portrait,
                              QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
      pdf.setPageLayout(uklad);
      // The layout is set before begin for the first page and before newPage for the others,
      // because each of these calls starts a page with the layout then current.
      if (i == od)
        p.begin(&pdf);
      else
        pdf.newPage();
      rysujStrone(p, strona, s);
    }
    // With no page in range the painter never began, so end is called only when it is active.
    if (p.isActive()) p.end();
  }
  return dane;
}

QImage doObrazu(const Strona& strona, double dpi) {
  const double s = dpi / 25.4;
  // A4 at 96 dpi: s ≈ 3.78, giving 794 × 1123 px.
  QImage obraz(qRound(strona.rozmiarMm.width() * s), qRound(strona.rozmiarMm.height() * s),
               QImage::Format_RGB32);
  // Setting the image's resolution to the same dpi makes point-sized fonts come out at the scale
  // of the millimetre coordinates.
  obraz.setDotsPerMeterX(qRound(dpi / 0.0254));
  obraz.setDotsPerMeterY(qRound(dpi / 0.0254));
  obraz.fill(Qt::white);
  QPainter p(&obraz);
  rysujStrone(p, strona, s);
  return obraz;
}

}  // namespace vardum::reports
