#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The test's end of the line: opens a path (the simulator's pseudo-terminal slave) raw, or wraps
// a descriptor it is given, and exchanges CR LF lines with a poll() timeout.
class PtyClient {
public:
    explicit PtyClient(const std::string& path);
    // Takes ownership of an open descriptor (for example the master side of the test's own pair).
    explicit PtyClient(int fd);
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;
    ~PtyClient();

    void send(std::string_view bytes);
    // The next line without its CR LF, bytes as received; nothing after `limit` or at a hang-up.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // Sends `command` with CR LF and returns the next line.
    std::optional<std::string> exchange(const std::string& command);
    // True when the line reports end of file, EIO or POLLHUP within `limit`; data on the way is read and dropped.
    bool waitHangUp(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
    void close();

private:
    int fd_ = -1;
    std::string buffer_;
    bool hungUp_ = false;
};
