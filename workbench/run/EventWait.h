// Waiting in the event loop until something has happened: blocks in the event loop between events
// (never spins), with a time limit.
#pragma once

#include <functional>

namespace workbench {

class EventWait {
public:
    // Whether `done` became true within `milliseconds`; events are processed meanwhile, so `done`
    // must be made true by an event (a signal, a timer, input).
    static bool until(const std::function<bool()>& done, int milliseconds);
};

} // namespace workbench
