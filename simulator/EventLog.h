#pragma once

#include "FileDescriptor.h"

#include <chrono>
#include <string>
#include <string_view>

namespace vornsim {

// The simulator's log: one line per event, "<monotonic seconds>.<microseconds> <KIND> <text>",
// written with one write() each so that a reader sees every line while the simulator runs.
// A default-constructed log writes nothing.
class EventLog {
public:
    EventLog() = default;
    // Throws std::system_error when the file cannot be created.
    explicit EventLog(const std::string& path);

    // CLOCK_MONOTONIC, the clock of every timestamp and of the reply delays.
    static std::chrono::nanoseconds now();
    static std::string formatTime(std::chrono::nanoseconds time);

    void write(std::chrono::nanoseconds time, std::string_view kind, std::string_view text);

private:
    FileDescriptor file_;
};

}  // namespace vornsim
