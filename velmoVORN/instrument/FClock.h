// The hidden form that paces a tester session: its timer raises ClockPulse on every tick, and the
// session's waits block in the event loop until a pulse sets their flag.
#pragma once

#include <QDeadlineTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QSocketNotifier;
class QTimer;

class FClock : public QWidget {
    Q_OBJECT

public:
    // Reads VORN_TIME_SCALE once: it multiplies every interval of this clock's life (tests and the
    // demo shorten the tester's pauses with it; real testers need 1).
    explicit FClock(QWidget* parent = nullptr);
    ~FClock() override;

    // Disables the timer, sets its interval (milliseconds, times the time scale) and enables it.
    void StartClock(std::int16_t iInterval);
    // Disables the timer, sets the interval to iMilliseconds as they are (already scaled) and
    // enables it: the rest of a wait that was started with StartClock.
    void startScaledClock(int iMilliseconds);
    // Raises ClockPulse once more at `deadline` itself, to the microsecond, beside the timer's
    // ticks: the timer counts whole milliseconds and the event loop wakes up to a millisecond past
    // them, which would lengthen every tester pause. Without a system alarm the timer alone paces.
    void pulseAt(QDeadlineTimer deadline);
    // Disables the timer and the alarm.
    void StopClock();

    double timeScale() const noexcept { return m_timeScale; }
    // The interval the timer really runs with for iInterval milliseconds.
    int scaledInterval(std::int16_t iInterval) const noexcept { return scaledInterval(iInterval, m_timeScale); }

    // iInterval milliseconds times scale, rounded up to whole milliseconds (never shorter than
    // the scaled time); a positive interval never becomes 0 (a zero-interval timer would fire on
    // every pass of the event loop).
    static int scaledInterval(std::int16_t iInterval, double scale) noexcept;
    // VORN_TIME_SCALE as a positive, finite number; 1 when it is unset or anything else.
    static double timeScaleFromEnvironment();
    // How long before a tick of this interval the event loop is woken (0: not at all).
    static int approachLead(int interval) noexcept;

signals:
    void ClockPulse();

private:
    void approachNextTick();
    void alarmRang();
    void disarmAlarm();

    QTimer* tmrClock;
    // Wakes the event loop shortly before each tick of a long interval and does nothing else: the
    // kernel lets a long poll sleep up to 0.1% past its end (3.5 ms of a 3500 ms pause), a short
    // one only microseconds, so the last stretch before the tick is waited for by a short poll.
    QTimer* tmrApproach;
    // A monotonic system timer (timerfd) set to an absolute time, watched by the event loop; -1
    // when the system gave none.
    int m_alarm = -1;
    std::unique_ptr<QSocketNotifier> m_alarmNotifier;
    double m_timeScale;
};
