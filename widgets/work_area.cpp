/*
 * Gives a window the primary screen's work area; with no primary screen the window keeps its
 * geometry.
 */
#include "widgets/work_area.h"

#include <QGuiApplication>
#include <QScreen>

namespace vardum::widgets {

void naObszarRoboczy(QWidget* okno) {
  if (QScreen* s = QGuiApplication::primaryScreen()) okno->setGeometry(s->availableGeometry());
}

}  // namespace vardum::widgets
