/*
 * Formats an event as one line of text and appends it to a file with unbuffered POSIX writes. The
 * caller passes the time in, so several lines can share one timestamp.
 */
#include "EventLog.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace vornsim {

// Empties an existing log. O_APPEND puts each write at the current end of the file, and O_CLOEXEC
// closes the descriptor in executed programs.
EventLog::EventLog(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644))
{
    if (!file_.valid())
        throw std::system_error(errno, std::generic_category(), "cannot create log " + path);
}

std::chrono::nanoseconds EventLog::now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

std::string EventLog::formatTime(std::chrono::nanoseconds time)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    char text[32];
    // The fraction is padded to six digits: 12000345 microseconds become 12.000345, not 12.345.
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

void EventLog::write(std::chrono::nanoseconds time, std::string_view kind, std::string_view text)
{
    if (!file_.valid())
        return;
    std::string line = formatTime(time);
    line += ' ';
    line += kind;
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    line += '\n';
    // A log that cannot be written must not stop the tester: the line is lost, the service goes on.
    std::size_t done = 0;
    // write() may take only part of the line; the next round sends the rest.
    while (done < line.size()) {
        const ssize_t n = ::write(file_.get(), line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace vornsim
