// Waits the way the plug-in waits: blocking in the event loop until something happens, never
// spinning.
#pragma once

#include <functional>

// Lets the event loop run (processEvents with WaitForMoreEvents) until done() holds or timeoutMs
// passed; whether done() held. pollMs > 0 wakes the loop that often, for conditions that no event
// announces (a file that another process writes).
bool waitInEventLoop(const std::function<bool()>& done, int timeoutMs, int pollMs = 0);

// Lets the event loop run for ms milliseconds and answers how many times it woke up: an idle
// process wakes a few times, one flooded with events thousands of times.
int eventLoopTurns(int ms);
