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
    const double scaled = std::round(static_cast<double>(iInterval) * scale);
    const double largest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(scaled, 1.0, largest));
}

double FClock::timeScaleFromEnvironment()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("VORN_TIME_SCALE").toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}
