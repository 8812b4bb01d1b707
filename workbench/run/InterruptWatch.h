// SIGINT, SIGTERM and SIGHUP turned into a Qt signal on the GUI thread: the handler only writes a
// byte to a pipe that a socket notifier watches, so everything else happens in the event loop.
// While the watch lives, the first signal raises interrupted(); a second one ends the process at
// once with the first one's status (exitStatusOf), as a stuck run must still give way to a second
// Ctrl+C. A hang-up (a closed terminal, a dropped ssh session) is an interruption like the others.
// SIGPIPE is ignored meanwhile: output to a terminal or pipe that has gone fails (EIO, EPIPE)
// instead of ending the process before the results are stored. The previous handlers come back
// when the watch ends.
#pragma once

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace workbench {

class InterruptWatch : public QObject {
    Q_OBJECT
public:
    // The exit status for a run ended by `signal`: 129 for SIGHUP, else 130.
    static int exitStatusOf(int signal) noexcept;

    InterruptWatch();
    ~InterruptWatch() override;
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool active() const noexcept { return m_notifier != nullptr; }
    // The number of the signal that arrived; 0 before one did.
    int signalNumber() const noexcept;

signals:
    void interrupted();

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    struct sigaction m_oldHup {};
    struct sigaction m_oldPipe {};
};

} // namespace workbench
