#pragma once

// The application's error handler and the guarded call every window action,
// slot and timer handler runs through.

#include <exception>
#include <functional>

namespace vardum::db {
class TDM1;
}

namespace vardum::session {
class Dialogs;
}

namespace vardum::widgets {

// Runs an action, slot or timer handler; an exception goes to the
// application's error handler (a lost connection ends the program; any other
// error is shown and work goes on).
void chronione(const std::function<void()>& akcja);

// The application's error handler. `dm` may be null (no database yet).
void ustawObslugeBledow(db::TDM1* dm, session::Dialogs* dialogi);
// Shows the error (after closing any wait window); returns false when it was
// a lost connection and the program is ending.
bool obsluzWyjatek(const std::exception& e);

}  // namespace vardum::widgets
