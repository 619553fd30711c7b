#pragma once

// Draws a page model: one drawing routine for the PDF that goes to the
// printer and for the pages of the print preview.

#include "reports/page_model.h"

#include <QByteArray>
#include <QImage>

class QPainter;

namespace vardum::reports {

// Draws `strona` on a painter whose device has `pxNaMm` pixels per millimetre
// (fonts are taken in points of that device).
void rysujStrone(QPainter& p, const Strona& strona, double pxNaMm);

// The pages [od, do) (all when `doStrony` < 0) as one PDF document.
QByteArray doPdf(const ModelWydruku& model, int od = 0, int doStrony = -1);

// One page as a picture at `dpi` (the preview).
QImage doObrazu(const Strona& strona, double dpi);

}  // namespace vardum::reports
