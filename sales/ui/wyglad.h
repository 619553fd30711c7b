#pragma once

// The look shared by the sales windows: their font, the wide-screen test and
// the text conversion they all use.

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <string>

namespace vardum::sales {

// The windows' font at `px` pixels, bold unless told otherwise.
inline QFont czcionka(int px, bool gruba = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(gruba);
  f.setPixelSize(px);
  return f;
}

// A screen wider than 1365 px gets the wide layouts.
inline bool szerokiEkran() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s != nullptr && s->availableGeometry().width() > 1365;
}

inline QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace vardum::sales
