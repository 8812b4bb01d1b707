#include "workbench/services/errors/ErrorLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace workbench {

namespace {

std::filesystem::path fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::string timeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return std::string(date) + fraction;
}

// One write of the whole line; a short or failed write is not retried.
void writeLine(int fd, const std::string& line) { [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size()); }

void appendToLogFile(const std::filesystem::path& file, const std::string& line)
{
    if (file.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // O_NONBLOCK: a log path that names a pipe without a reader must not hold the caller.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return;
    writeLine(fd, line);
    ::close(fd);
}

void appendToStandardError(const std::string& line)
{
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT)) writeLine(STDERR_FILENO, line);
}

} // namespace

std::filesystem::path ErrorLog::filePath()
{
    if (std::filesystem::path file = fromEnvironment("VELMO_LOG"); !file.empty()) return file;
    if (std::filesystem::path state = fromEnvironment("XDG_STATE_HOME"); state.is_absolute())
        return state / "velmo" / "velmo.log";
    // Without an absolute home there is no place that belongs to the user: the log would land in
    // whatever folder the process was started from.
    if (std::filesystem::path home = fromEnvironment("HOME"); home.is_absolute())
        return home / ".local" / "state" / "velmo" / "velmo.log";
    return {};
}

std::string ErrorLog::escaped(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

std::string logLine(std::string_view message)
{
    return timeStamp() + " velmo[" + std::to_string(::getpid()) + "] " + ErrorLog::escaped(message) + "\n";
}

} // namespace

void ErrorLog::append(std::string_view message)
{
    const std::string line = logLine(message);
    appendToStandardError(line);
    appendToLogFile(filePath(), line);
}

void ErrorLog::appendToFile(std::string_view message)
{
    appendToLogFile(filePath(), logLine(message));
}

} // namespace workbench
