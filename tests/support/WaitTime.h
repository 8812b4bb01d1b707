// The time left to a deadline as a poll() timeout, for the support code that waits on descriptors.
#pragma once

#include <chrono>

namespace wait_time {

// Whole milliseconds until deadline, rounded up so that a wait never ends early; 0 once it passed.
inline int msUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace wait_time
