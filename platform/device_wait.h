#pragma once

// The one blocking wait of every device conversation (fiscal printers,
// payment terminals). It runs on the window thread: it waits for the device
// in short steps and pumps the Qt event queue between them, so the window
// stays painted and timers and socket traffic go on.
//
// Each wait names its conversation (the object that talks to the device) and
// how it treats user input:
//  - Held: user input stays queued until the wait ends (a fiscal printout
//    cannot be disturbed by a click);
//  - Passed: user input is delivered (the cashier's Yes, No, Send and Abort
//    must reach the terminal driver during a payment).
//
// Nested conversations are refused: a wait started from an event handler
// while another wait pumps events is refused, unless it belongs to the same
// conversation and the running wait passes user input (the cashier answering
// the terminal from a click is part of the payment, not a second one).

#include <cstdint>
#include <functional>

namespace vardum::platform {

enum class UserInput { Held, Passed };

struct DeviceWait {
  // The conversation the wait belongs to (its identity only).
  const void* conversation = nullptr;
  UserInput input = UserInput::Held;
  // Longest block on the device between two pumps of the event queue.
  int stepMs = 10;
  // Blocks at most `ms` for device activity; empty: the step passes idle.
  std::function<void(int ms)> waitForDevice;
};

// True while any device wait runs.
bool deviceConversationInProgress();

// True when a wait of `conversation` may start now (see above).
bool deviceWaitAllowed(const void* conversation);

// Waits at most `ms` for `ready`. Refused (returns ready() without waiting)
// when deviceWaitAllowed is false. Ends early when the application is
// closing down. Returns ready() at the end.
bool waitForDevice(const DeviceWait& how, std::uint32_t ms, const std::function<bool()>& ready);

// A pause of `ms` keeping the window alive, as the wait above with nothing
// to wait for. False when it was refused or cut short by the closing down.
bool devicePause(const DeviceWait& how, std::uint32_t ms);

}  // namespace vardum::platform
