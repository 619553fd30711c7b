#pragma once

// Colour names of the station's older rich texts ("clGreen", "clNavy",
// "clmaroon", …) are not HTML colours: the text renderer ignores them (and
// warns). Every place that renders or parses such a text passes it through
// here first.

#include <QString>

namespace vardum::util {

// The text with each color="clName" (any case, blanks around "=") replaced
// by the colour's #rrggbb value; names it does not know stay as they are.
QString KoloryHtml(const QString& html);

}  // namespace vardum::util
