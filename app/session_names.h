#pragma once

// The shell names the operator record, the log-in, the dialogs and the
// station settings of the session library as its own.

namespace vardum::session {}

namespace vardum::app {
using namespace vardum::session;
}  // namespace vardum::app
