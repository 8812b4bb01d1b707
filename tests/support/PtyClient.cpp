/*
 * Talks to a serial line through one non-blocking descriptor, with poll() supplying the waits.
 * Received bytes gather in a buffer from which whole lines are cut, and what follows a line stays
 * there for the next read. A hang-up is remembered once seen and is never cleared, so later reads
 * end at once when no whole line is left. On a pseudo-terminal of its own the client holds both
 * sides, and the settings are changed through the slave.
 */
#include "PtyClient.h"

#include "WaitTime.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

void makeRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) throw std::runtime_error("the line's settings cannot be read");
    ::cfmakeraw(&settings);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) throw std::runtime_error("the line cannot be made raw");
}

} // namespace

PtyClient::PtyClient() : m_fd(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
{
    const char* name = m_fd >= 0 && ::grantpt(m_fd) == 0 && ::unlockpt(m_fd) == 0 ? ::ptsname(m_fd) : nullptr;
    if (name) {
        m_path = name;
        // While this descriptor is open, the other side closing the path does not show up as a
        // hang-up on the master.
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (m_slave < 0) {
        close();
        throw std::runtime_error("no pseudo-terminal could be made");
    }
    try {
        makeRaw(m_slave);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the descriptors are closed
        // here.
        close();
        throw;
    }
}

PtyClient::PtyClient(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)), m_path(path)
{
    if (m_fd < 0) throw std::runtime_error("cannot open " + path);
    try {
        makeRaw(m_fd);
    } catch (...) {
        close();
        throw;
    }
}

PtyClient::~PtyClient()
{
    close();
}

void PtyClient::close()
{
    if (m_fd >= 0) ::close(m_fd);
    // With -1 stored, the destructor can follow an explicit close without closing a number that
    // the process has since reused.
    m_fd = -1;
    if (m_slave >= 0) ::close(m_slave);
    m_slave = -1;
}

void PtyClient::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        // A full queue is no failure: the loop waits up to a second for room and tries again, for
        // as long as the peer does not read.
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{m_fd, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
            continue;
        }
        if (n < 0) throw std::runtime_error("write to the line failed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t PtyClient::sendUntil(std::string_view bytes, std::chrono::steady_clock::time_point deadline)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EAGAIN) {
            // The deadline is looked at only when the line takes nothing, so bytes that fit at
            // once are written even after it has passed.
            const int left = wait_time::msUntil(deadline);
            if (left <= 0) break;
            pollfd writable{m_fd, POLLOUT, 0};
            ::poll(&writable, 1, left);
            continue;
        }
        if (n < 0) throw std::runtime_error("write to the line failed");
        written += static_cast<std::size_t>(n);
    }
    return written;
}

std::optional<std::string> PtyClient::readLine(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // With "OK\r\nID" in the buffer, end is 2: "OK" is returned, four characters go and "ID"
        // waits for its rest. Looking here before the hang-up test still delivers lines that came
        // before the hang-up.
        const std::size_t end = m_buffer.find("\r\n");
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 2);
            return line;
        }
        if (m_hungUp) return std::nullopt;
        pollfd readable{m_fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, wait_time::msUntil(deadline));
        if (ready == 0) return std::nullopt;
        // An interrupted poll() starts over with the time left until the same deadline.
        if (ready < 0) continue;
        char chunk[512];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        // End of file and errors other than EAGAIN count as a hang-up. EAGAIN does so only when
        // poll() reported POLLHUP; otherwise the loop waits again.
        if (n > 0)
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EAGAIN)
            m_hungUp = true;
        else if ((readable.revents & POLLHUP) != 0)
            m_hungUp = true;
    }
}

std::optional<std::string> PtyClient::exchange(const std::string& command)
{
    send(command + "\r\n");
    return readLine();
}

bool PtyClient::waitHangUp(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_hungUp) {
        m_buffer.clear();
        // A line that arrives is dropped and the wait goes on; no line and no hang-up means the
        // time is over.
        if (!readLine(std::chrono::milliseconds(wait_time::msUntil(deadline))) && !m_hungUp) return false;
    }
    return true;
}

bool PtyClient::changeControlFlags(unsigned set, unsigned clear)
{
    termios settings{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0) return false;
    // Clearing comes last, so a flag given in both masks ends up off.
    settings.c_cflag = (settings.c_cflag | set) & ~tcflag_t(clear);
    return ::tcsetattr(m_slave, TCSANOW, &settings) == 0;
}
