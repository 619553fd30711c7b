#pragma once

// Full-screen windows of the station. Maximising is a request to the window
// manager, and a touch station often runs without one: such a window kept
// its bare minimum size (a strip in a corner). The window is given the work
// area of the screen itself.

#include <QWidget>

namespace vardum::widgets {

// Sets the window's geometry to the primary screen's work area.
void naObszarRoboczy(QWidget* okno);

}  // namespace vardum::widgets
