/*
 * Carries a signal from the handler into the event loop: onSignal() keeps its number and writes a
 * byte, the notifier wakes readPipe(), and that emits interrupted(). The pipe and the number are
 * process-wide, so only one watch may live at a time.
 */
#include "workbench/run/InterruptWatch.h"
#include "workbench/services/common/ExitCode.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace workbench {

namespace {

// The signal handler may only touch these: the write end of the pipe and what arrived.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signal = 0;

extern "C" void onSignal(int number)
{
    // The number stays set after the first signal, so SIGHUP followed by SIGTERM exits with
    // kHungUp. _exit() may be called in a handler, exit() may not.
    if (g_signal != 0) ::_exit(InterruptWatch::exitStatusOf(g_signal));
    g_signal = number;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

InterruptWatch::InterruptWatch()
{
    // Non-blocking at both ends: the handler must not hang in write(), nor readPipe() in its loop.
    // On failure m_notifier stays null and no handler is changed.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
    sigaction(SIGHUP, &action, &m_oldHup);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGPIPE, &ignored, &m_oldPipe);
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InterruptWatch::readPipe);
}

InterruptWatch::~InterruptWatch()
{
    if (!m_notifier) return;
    // The handlers go back before the pipe closes, so onSignal() cannot write to a closed
    // descriptor.
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    sigaction(SIGHUP, &m_oldHup, nullptr);
    sigaction(SIGPIPE, &m_oldPipe, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int InterruptWatch::exitStatusOf(int signal) noexcept
{
    return signal == SIGHUP ? exit_code::kHungUp : exit_code::kInterrupted;
}

int InterruptWatch::signalNumber() const noexcept
{
    return g_signal;
}

void InterruptWatch::readPipe()
{
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit interrupted();
}

} // namespace workbench
