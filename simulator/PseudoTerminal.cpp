#include "PseudoTerminal.h"

#include "EventLog.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <system_error>

namespace vornsim {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

int bytesWaitingForClient(int slaveFd)
{
    int waiting = 0;
    if (::ioctl(slaveFd, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

}  // namespace

PseudoTerminal::PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
{
    if (!master_.valid())
        fail("posix_openpt");
    if (::grantpt(master_.get()) != 0)
        fail("grantpt");
    if (::unlockpt(master_.get()) != 0)
        fail("unlockpt");
    const char* name = ::ptsname(master_.get());
    if (name == nullptr)
        fail("ptsname");
    slavePath_ = name;
    heldSlave_ = FileDescriptor(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!heldSlave_.valid())
        fail("open pseudo-terminal slave");
    // Raw: CR LF and every other byte pass unchanged in both directions.
    termios settings{};
    if (::tcgetattr(heldSlave_.get(), &settings) != 0)
        fail("tcgetattr");
    ::cfmakeraw(&settings);
    if (::tcsetattr(heldSlave_.get(), TCSANOW, &settings) != 0)
        fail("tcsetattr");
    const int flags = ::fcntl(master_.get(), F_GETFL);
    if (flags < 0 || ::fcntl(master_.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        fail("fcntl O_NONBLOCK");
}

void PseudoTerminal::drain(std::chrono::milliseconds limit)
{
    // Closing the master discards what the client has not read yet, so the last reply would be lost.
    // Bytes written to the master reach the slave's queue a moment later: give them a short start.
    constexpr std::chrono::milliseconds step{10};
    const auto deadline = EventLog::now() + limit;
    ::poll(nullptr, 0, static_cast<int>(step.count()));
    while (bytesWaitingForClient(heldSlave_.get()) > 0 && EventLog::now() < deadline)
        ::poll(nullptr, 0, static_cast<int>(step.count()));
}

}  // namespace vornsim
