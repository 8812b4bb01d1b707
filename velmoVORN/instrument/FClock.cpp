#include "velmoVORN/instrument/FClock.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

FClock::FClock(QWidget* parent)
    : QWidget(parent), tmrClock(new QTimer(this)), tmrApproach(new QTimer(this)), m_timeScale(timeScaleFromEnvironment())
{
    setObjectName(QStringLiteral("FClock"));
    tmrClock->setObjectName(QStringLiteral("tmrClock"));
    // The default coarse timer may fire up to 5% early; a tester pause or reply timeout must
    // never be short.
    tmrClock->setTimerType(Qt::PreciseTimer);
    tmrApproach->setObjectName(QStringLiteral("tmrApproach"));
    tmrApproach->setTimerType(Qt::PreciseTimer);
    tmrApproach->setSingleShot(true);
    connect(tmrClock, &QTimer::timeout, this, &FClock::approachNextTick);
    connect(tmrClock, &QTimer::timeout, this, &FClock::ClockPulse);
    // CLOCK_MONOTONIC is the clock of steady_clock and of QDeadlineTimer.
    m_alarm = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_alarm >= 0) {
        m_alarmNotifier = std::make_unique<QSocketNotifier>(m_alarm, QSocketNotifier::Read);
        connect(m_alarmNotifier.get(), &QSocketNotifier::activated, this, &FClock::alarmRang);
    }
}

FClock::~FClock()
{
    // The notifier goes before the descriptor it watches.
    m_alarmNotifier.reset();
    if (m_alarm >= 0) ::close(m_alarm);
}

void FClock::StartClock(std::int16_t iInterval)
{
    startScaledClock(scaledInterval(iInterval));
}

void FClock::startScaledClock(int iMilliseconds)
{
    StopClock();
    tmrClock->setInterval(iMilliseconds);
    tmrClock->start();
    approachNextTick();
}

void FClock::StopClock()
{
    tmrClock->stop();
    tmrApproach->stop();
    disarmAlarm();
}

void FClock::pulseAt(QDeadlineTimer deadline)
{
    if (m_alarm < 0 || deadline.isForever()) return;
    const auto since = deadline.deadline<std::chrono::steady_clock>().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(seconds.count());
    when.it_value.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    // A zero time would disarm the alarm instead of ringing it at once.
    if (when.it_value.tv_sec <= 0 && when.it_value.tv_nsec <= 0) when.it_value.tv_nsec = 1;
    if (::timerfd_settime(m_alarm, TFD_TIMER_ABSTIME, &when, nullptr) != 0) disarmAlarm();
}

void FClock::alarmRang()
{
    std::uint64_t expirations = 0;
    // Nothing to read: the alarm was set again or disarmed after it rang.
    if (::read(m_alarm, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return;
    emit ClockPulse();
}

void FClock::disarmAlarm()
{
    if (m_alarm < 0) return;
    const itimerspec off{};
    if (::timerfd_settime(m_alarm, 0, &off, nullptr) == 0) return;
    // An alarm that cannot be disarmed could ring for a wait that is over: the timer alone paces.
    m_alarmNotifier->setEnabled(false);
    ::close(m_alarm);
    m_alarm = -1;
}

void FClock::approachNextTick()
{
    // From the next tick's own time: a tick handled late is followed by the next one on time.
    const int lead = approachLead(tmrClock->interval());
    const int remaining = tmrClock->remainingTime();
    if (lead > 0 && remaining > lead) tmrApproach->start(remaining - lead);
}

int FClock::approachLead(int interval) noexcept
{
    // A 50th of the interval: well beyond the kernel's 0.1% and the delay of a loaded machine,
    // and short enough that its own poll ends within microseconds. Below 100 ms the kernel's
    // allowance is under 0.1 ms, too little to be worth a wake-up.
    constexpr int shortest = 100;
    return interval >= shortest ? interval / 50 : 0;
}

int FClock::scaledInterval(std::int16_t iInterval, double scale) noexcept
{
    if (iInterval <= 0) return 0;
    // Rounded up: a scaled pause or timeout is never shorter than its share of the real one. The
    // allowance keeps a product that is whole but for the last bits (3500 x 0.03) from gaining a
    // millisecond.
    constexpr double allowance = 1e-6;
    const double scaled = std::ceil(static_cast<double>(iInterval) * scale - allowance);
    const double largest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(scaled, 1.0, largest));
}

double FClock::timeScaleFromEnvironment()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("VORN_TIME_SCALE").toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}
