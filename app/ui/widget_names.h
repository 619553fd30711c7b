#pragma once

// The shell's windows name the window kit (question dialog, keyboard,
// pictures, guarded calls) as their own.

namespace vardum::widgets {}

namespace vardum::app {
using namespace vardum::widgets;
}  // namespace vardum::app
