// The exit status of the velmo application and each of its commands, one home for every number.
#pragma once

namespace workbench::exit_code {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;     // what was asked could not be done, or a test has no pass
inline constexpr int kUsage = 2;       // the arguments are wrong, or the setup refuses a run
inline constexpr int kHungUp = 129;    // after SIGHUP: the terminal closed
inline constexpr int kInterrupted = 130; // after SIGINT or SIGTERM

} // namespace workbench::exit_code
