/*
 * Shrinks a font one size unit at a time until the widest trimmed line of a text fits a width,
 * changing points or pixels to match how the font is sized.
 */
#include "util/fit_font.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace vardum::util {
namespace {

int widestLine(const QStringList& lines, const QFont& font, QPaintDevice* canvas) {
  // Metrics come from the target device when one is given, since its resolution can differ from
  // the screen's.
  const QFontMetrics metrics = canvas != nullptr ? QFontMetrics(font, canvas) : QFontMetrics(font);
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

void FitFont(const QString& text, int width, int minSize, QFont& font, QPaintDevice* canvas) {
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (QString& line : lines) line = line.trimmed();
  // A pixel-sized font reports a point size of -1, so this decides which size gets changed.
  const bool points = font.pointSize() > 0;
  int size = points ? font.pointSize() : font.pixelSize();
  if (size < minSize) size = minSize;
  const auto apply = [&](int s) {
    if (points) {
      font.setPointSize(s);
    } else {
      font.setPixelSize(s);
    }
  };
  apply(size);
  // The loop stops at minSize even if the text is still too wide; starting at 12 with a minimum of
  // 8 allows at most four steps.
  while (size > minSize && widestLine(lines, font, canvas) > width) {
    --size;
    apply(size);
  }
}

}  // namespace vardum::util
