/*
 * Both functions block in processEvents until an event arrives, and each starts a timer first so
 * that a quiet process still wakes up.
 */
#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool waitInEventLoop(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    // Without polling, one shot at the end of the time wakes the loop for the expiry check; with
    // polling the timer repeats and done() is asked again each time.
    wake.setSingleShot(pollMs <= 0);
    wake.start(pollMs > 0 ? pollMs : timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int eventLoopTurns(int ms)
{
    bool elapsed = false;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { elapsed = true; });
    timer.start(ms);
    int turns = 0;
    while (!elapsed) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++turns;
    }
    return turns;
}
