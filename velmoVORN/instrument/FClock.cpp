#include "velmoVORN/instrument/FClock.h"

#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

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
}

FClock::~FClock() = default;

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
