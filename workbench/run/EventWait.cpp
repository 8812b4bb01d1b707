/*
 * Runs the event loop until a condition holds or a timer ends the wait.
 */
#include "workbench/run/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace workbench {

bool EventWait::until(const std::function<bool()>& done, int milliseconds)
{
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    // The timeout is itself an event, so it wakes a loop that would otherwise block for ever.
    QObject::connect(&limit, &QTimer::timeout, [&] { expired = true; });
    limit.start(milliseconds);
    while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace workbench
