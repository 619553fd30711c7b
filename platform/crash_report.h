#pragma once

// Crash reports written by the crashed process itself. The report's text is
// prepared beforehand (a crashed process must not allocate, lock or talk to
// a server) and replaced whenever the program's state changes. On SIGSEGV,
// SIGBUS, SIGFPE, SIGILL or SIGABRT a handler on an alternate stack writes
// the prepared text and a backtrace to a new file of the report folder
// (owner-only), puts the handler that was there before back and raises the
// signal again, so the process still ends (or the previous handler runs) as
// it would have. std::terminate and fatal Qt messages write the same report.
//
// Install after the database attachment: the client library sets its own
// handlers then, and these are chained in front of them.

#include <string>

namespace vardum::platform {

// Installs the handlers; the reports go to `folder` (created, mode 0700).
// Calling it again re-takes the signals (the previous handlers are those in
// place at that moment).
void installCrashReport(const std::string& folder);

// Replaces the text written at the top of every report (any length; long
// texts are cut at 16 KiB).
void setCrashReportText(const std::string& text);

// Writes a report now, as a crash would (used by std::terminate and fatal
// Qt messages; safe in a signal handler). `reason` is a short ASCII text.
void writeCrashReport(const char* reason);

// The default folder: $XDG_STATE_HOME/vardum/ (else ~/.local/state/vardum/),
// overridable with VARDUM_STATE_DIR.
std::string crashReportFolder();

}  // namespace vardum::platform
