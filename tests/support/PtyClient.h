// The test's end of a serial line on a pseudo-terminal. Either it opens a slave path that another
// process serves (vorn-sim --pty), raw, or it makes a pseudo-terminal of its own and holds its
// master side while the component under test or vorn-sim --device opens the slave path; it then
// keeps a raw slave descriptor open as well, as vorn-sim does, so that bytes written before the
// other side opens the path wait in the slave's queue unchanged. Lines are CR LF, waits are
// poll() timeouts.
#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class PtyClient {
public:
    // A pseudo-terminal of the client's own. Throws std::runtime_error when none can be made.
    PtyClient();
    // Opens path raw. Throws std::runtime_error when it cannot be opened.
    explicit PtyClient(const std::string& path);
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    // The slave path: the one opened, or the one of the client's own pseudo-terminal.
    const std::string& path() const { return m_path; }
    QString slavePath() const { return QString::fromStdString(m_path); }
    // The descriptor this client reads and writes (the master side of its own pseudo-terminal),
    // for a test that waits for it in the event loop; -1 once closed.
    int descriptor() const { return m_fd; }

    // Writes all of bytes; throws std::runtime_error when the line fails.
    void send(std::string_view bytes);
    // Writes what the line takes of bytes until `deadline` (a peer that stops reading leaves the
    // rest unwritten): the count written. Throws std::runtime_error when the line fails.
    std::size_t sendUntil(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
    // The next line without its CR LF, bytes as received; nothing after `limit` or at a hang-up.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // Sends `command` with CR LF and returns the next line.
    std::optional<std::string> exchange(const std::string& command);
    // True when the line reports end of file, EIO or POLLHUP within `limit`; data on the way is
    // read and dropped.
    bool waitHangUp(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
    // Leaves the line's control flags (termios c_cflag) as an earlier client might have: the flags
    // in `set` on, those in `clear` off. Only for the client's own pseudo-terminal.
    bool changeControlFlags(unsigned set, unsigned clear);
    // Closes this end: on the client's own pseudo-terminal the slave side hangs up.
    void close();

private:
    int m_fd = -1;
    int m_slave = -1;
    std::string m_path;
    std::string m_buffer;
    bool m_hungUp = false;
};
