#include "velmoVORN/instrument/FClock.h"

#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

FClock::FClock(QWidget* parent)
    : QWidget(parent), tmrClock(new QTimer(this)), m_timeScale(timeScaleFromEnvironment())
{
    setObjectName(QStringLiteral("FClock"));
    tmrClock->setObjectName(QStringLiteral("tmrClock"));
    // The default coarse timer may fire up to 5% early; a tester pause or reply timeout must
    // never be short.
    tmrClock->setTimerType(Qt::PreciseTimer);
    connect(tmrClock, &QTimer::timeout, this, &FClock::ClockPulse);
}

FClock::~FClock() = default;

void FClock::StartClock(std::int16_t iInterval)
{
    tmrClock->stop();
    tmrClock->setInterval(scaledInterval(iInterval));
    tmrClock->start();
}

void FClock::StopClock()
{
    tmrClock->stop();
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
