/*
 * Exchanges CR LF lines over a non-blocking descriptor, using poll() to wait. readLine() collects
 * bytes in buffer_ and cuts one line off its front, leaving the rest for the next call. It also
 * sets hungUp_, which stays set and which waitHangUp() watches.
 */
#include "PtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    // Rounds up, so that 0.3 ms left becomes a wait of 1 ms and not a time-out before the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PtyClient::PtyClient(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
{
    if (fd_ < 0)
        throw std::runtime_error("cannot open " + path);
    // Raw mode switches off echo and the translation of CR and LF, which would change the bytes
    // under test.
    termios settings{};
    ::tcgetattr(fd_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd_, TCSANOW, &settings);
}

PtyClient::PtyClient(int fd) : fd_(fd)
{
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

PtyClient::~PtyClient()
{
    close();
}

void PtyClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second close() harmless, such as the destructor's after an explicit one.
    fd_ = -1;
}

void PtyClient::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{fd_, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
            continue;
        }
        if (n < 0)
            throw std::runtime_error("write to the line failed");
        // write() may take only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::optional<std::string> PtyClient::readLine(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (true) {
        // Looks in the buffer before hungUp_, so lines received before a hang-up are still handed
        // out.
        const std::size_t end = buffer_.find("\r\n");
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return line;
        }
        if (hungUp_)
            return std::nullopt;
        pollfd readable{fd_, POLLIN, 0};
        const int ready = ::poll(&readable, 1, msUntil(deadline));
        if (ready == 0)
            return std::nullopt;
        if (ready < 0)
            continue;
        char chunk[512];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        // POLLHUP can arrive together with unread data, so it counts only once read() has nothing
        // left.
        if (n > 0)
            buffer_.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EAGAIN)
            hungUp_ = true;
        else if ((readable.revents & POLLHUP) != 0)
            hungUp_ = true;
    }
}

std::optional<std::string> PtyClient::exchange(const std::string& command)
{
    send(command + "\r\n");
    return readLine();
}

bool PtyClient::waitHangUp(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!hungUp_) {
        buffer_.clear();
        // No line means either a time-out or a hang-up, and hungUp_ tells which.
        if (!readLine(std::chrono::milliseconds(msUntil(deadline))) && !hungUp_)
            return false;
    }
    return true;
}
