#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace vardum::util {

// Shrinks `font` until the widest line of `text` (lines split at line breaks,
// each trimmed) fits `width`, one point at a time, not below `minSize` (a
// starting size below the minimum is first raised to it). `canvas` is the
// device the text is drawn on (the screen when null).
void FitFont(const QString& text, int width, int minSize, QFont& font, QPaintDevice* canvas = nullptr);

}  // namespace vardum::util
