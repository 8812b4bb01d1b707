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

// The length of the UTF-8 sequence that `text` begins with; 0 when it begins with no valid one.
std::size_t utf8Length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    for (std::size_t index = 1; index < length; ++index)
        if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) return 0;
    return length;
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
    const auto hexOf = [&out](unsigned char code) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", code);
        out += hex;
    };
    for (std::size_t index = 0; index < message.size(); ++index) {
        const char c = message[index];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = utf8Length(message.substr(index));
            // A C1 control character (U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F), or such a byte on
            // its own: terminals take 0x9B for CSI as they take ESC [.
            if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(message[index + 1]) <= 0x9F) {
                hexOf(static_cast<unsigned char>(message[++index]));
            } else if (length == 0 && byte <= 0x9F) {
                hexOf(byte);
            } else if (length == 0) {
                out += c;
            } else {
                out.append(message.substr(index, length));
                index += length - 1;
            }
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            hexOf(byte);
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
