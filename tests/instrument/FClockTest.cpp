// The clock form: its time scale, its scaled intervals and its pulses.
#include "velmoVORN/instrument/FClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FClockTest, ScalesIntervalsUpToWholeMillisecondsWithoutMakingThemZero)
{
    struct Case {
        std::int16_t interval;
        double scale;
        int expected;
    };
    constexpr Case cases[] = {
        {3500, 1.0, 3500},
        {3500, 0.03, 105},
        {2000, 0.03, 60},
        {2000, 0.0001, 1},
        // A fraction of a millisecond is waited for, never cut off.
        {3500, 0.0123, 44},
        {2000, 0.0123, 25},
        {3500, 0.0001, 1},
        {3500, 0.02, 70},
        {3500, 2.5, 8750},
        {0, 1.0, 0},
        {-5, 1.0, 0},
        {32767, 1e6, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " x " << c.scale);
        EXPECT_EQ(FClock::scaledInterval(c.interval, c.scale), c.expected);
    }
}

TEST(FClockTest, ReadsAPositiveFiniteTimeScaleAndFallsBackToOne)
{
    struct Case {
        const char* text;
        double expected;
    };
    constexpr Case cases[] = {
        {"0.5", 0.5}, {"1e-3", 0.001}, {"2", 2.0}, {"", 1.0},   {"abc", 1.0}, {"0", 1.0},
        {"-2", 1.0},  {"inf", 1.0},    {"nan", 1.0}, {"0,5", 1.0}, {"0.5x", 1.0},
    };
    const QByteArray saved = qgetenv("VORN_TIME_SCALE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qputenv("VORN_TIME_SCALE", c.text);
        EXPECT_DOUBLE_EQ(FClock::timeScaleFromEnvironment(), c.expected);
    }
    qunsetenv("VORN_TIME_SCALE");
    EXPECT_DOUBLE_EQ(FClock::timeScaleFromEnvironment(), 1.0);
    qputenv("VORN_TIME_SCALE", saved);
}

TEST(FClockTest, PulsesOnEveryTickUntilStoppedWithAPreciseTimer)
{
    FClock clock;
    EXPECT_FALSE(clock.isVisible());
    auto* timer = clock.findChild<QTimer*>(QStringLiteral("tmrClock"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);

    QSignalSpy pulses(&clock, &FClock::ClockPulse);
    clock.StartClock(300);
    EXPECT_EQ(timer->interval(), clock.scaledInterval(300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulses.size() >= 3; }, 2000));

    clock.StopClock();
    EXPECT_FALSE(timer->isActive());
    const qsizetype stopped = pulses.size();
    QTest::qWait(3 * clock.scaledInterval(300));
    EXPECT_EQ(pulses.size(), stopped);

    // Starting again takes the new interval.
    clock.StartClock(600);
    EXPECT_EQ(timer->interval(), clock.scaledInterval(600));
    EXPECT_TRUE(timer->isActive());
}

} // namespace
