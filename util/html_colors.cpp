/*
 * Replaces color="clName" attributes in HTML with hex colors from a fixed table of names; names
 * not in the table are left as written.
 */
#include "util/html_colors.h"

#include <QHash>
#include <QRegularExpression>

namespace vardum::util {

namespace {

const QHash<QString, QString>& kolory() {
  // Keys are lowercase and the lookup lowers the captured name, so "clRed" and "clred" both match.
  static const QHash<QString, QString> k{
      {"black", "#000000"},   {"maroon", "#800000"},     {"green", "#008000"},   {"olive", "#808000"},
      {"navy", "#000080"},    {"purple", "#800080"},     {"teal", "#008080"},    {"gray", "#808080"},
      {"silver", "#c0c0c0"},  {"red", "#ff0000"},        {"lime", "#00ff00"},    {"yellow", "#ffff00"},
      {"blue", "#0000ff"},    {"fuchsia", "#ff00ff"},    {"aqua", "#00ffff"},    {"white", "#ffffff"},
      {"medgray", "#a0a0a4"}, {"moneygreen", "#c0dcc0"}, {"skyblue", "#a6caf0"}, {"cream", "#fffbf0"},
  };
  return k;
}

}  // namespace

QString KoloryHtml(const QString& html) {
  // The first capture keeps the attribute text with its own spacing and the second takes the name
  // after "cl": color = "clNavy" becomes color = "#000080".
  static const QRegularExpression wzor(QStringLiteral("(color\\s*=\\s*\")cl([a-z]+)\""),
                                       QRegularExpression::CaseInsensitiveOption);
  QString wynik;
  qsizetype od = 0;
  auto it = wzor.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    const auto kolor = kolory().constFind(m.captured(2).toLower());
    // For an unknown name `od` is not advanced, so the original text is copied out with the next
    // chunk.
    if (kolor == kolory().constEnd()) continue;
    wynik += html.mid(od, m.capturedStart(0) - od) + m.captured(1) + *kolor + QLatin1Char('"');
    od = m.capturedEnd(0);
  }
  // The rest of the text after the last replacement is appended unchanged.
  return wynik + html.mid(od);
}

}  // namespace vardum::util
