#pragma once

// Text measurement in millimetres, independent of the screen: fonts are
// resolved on a fixed 1200 dpi surface. The renderer draws with the same
// wrapping flags, so measured and drawn heights agree.

#include "reports/page_model.h"

#include <QFont>

namespace vardum::reports {

// The Qt font of a report font (point size, styles).
QFont czcionkaQt(const Czcionka& c);
// Text flags shared by measuring and drawing.
int flagiTekstu(Wyrownanie w);
// Height of `tekst` wrapped to `szerokoscMm`; one line's height for an empty text.
double wysokoscTekstuMm(const QString& tekst, const Czcionka& c, double szerokoscMm);
// Width of the widest line of `tekst`, unwrapped.
double szerokoscTekstuMm(const QString& tekst, const Czcionka& c);

}  // namespace vardum::reports
