#pragma once

// Stops this test process at a chosen step of its database work, so that a
// parent test can kill it there. The steps are the calls of the Firebird
// client that do something on the server: every statement execution and
// every commit (a commit counts twice: before it and after it returned).
// Counting starts at armStepStop(); at step `stopAt` the process writes
// "STOP <step> <what>" on its standard output and waits to be killed.
// Without arming, the calls pass straight through.
//
// It works by defining the client's entry points in this test program,
// which the station's libraries linked into it call first; they forward to
// the client library. Nothing of this is part of the station.

namespace vardum::testing {

void armStepStop(int stopAt);
// Steps counted since arming.
int stepsCounted();

}  // namespace vardum::testing
