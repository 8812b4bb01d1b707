// The clock form: its time scale, its scaled intervals and its pulses.
#include "velmoVORN/instrument/FClock.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The scale multiplies the interval, and the product goes up to the next whole millisecond: 2000 x
// 0.0123 = 24.6 gives 25, while an exact product such as 3500 x 0.03 must stay 105. Zero and
// negative intervals give 0, and 32767 x 1e6, far beyond an int, is held at the largest int.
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
    // The whole text must be one number written with a point: the comma in "0,5" and the trailing
    // letter in "0.5x" spoil it. Zero, negative, infinite and NaN scales give no usable interval,
    // so they count as 1.0 too.
    constexpr Case cases[] = {
        {"0.5", 0.5}, {"1e-3", 0.001}, {"2", 2.0}, {"", 1.0},   {"abc", 1.0}, {"0", 1.0},
        {"-2", 1.0},  {"inf", 1.0},    {"nan", 1.0}, {"0,5", 1.0}, {"0.5x", 1.0},
    };
    // The variable belongs to the whole process, so the value found here is put back at the end.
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
    // Three more intervals without a pulse: a timer still running would show up here.
    QTest::qWait(3 * clock.scaledInterval(300));
    EXPECT_EQ(pulses.size(), stopped);

    // Starting again takes the new interval.
    clock.StartClock(600);
    EXPECT_EQ(timer->interval(), clock.scaledInterval(600));
    EXPECT_TRUE(timer->isActive());
}

TEST(FClockTest, LongIntervalsAreApproachedByAShortLastWait)
{
    struct Case {
        int interval;
        int lead;
    };
    // From 100 ms up the lead is a fiftieth of the interval in whole milliseconds: 3500 / 50 = 70.
    // Below that there is none, so 99 gives 0 and not 1.
    constexpr Case cases[] = {
        {0, 0}, {99, 0}, {100, 2}, {2000, 40}, {3500, 70}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(FClock::approachLead(c.interval), c.lead);
    }
}

TEST(FClockTest, WakingBeforeATickRaisesNoPulseAndIsRepeatedForEveryTick)
{
    const QByteArray saved = qgetenv("VORN_TIME_SCALE");
    // The clock has to take the scale while it is constructed: the variable goes back right
    // afterwards, and StartClock must still run at 0.1.
    qputenv("VORN_TIME_SCALE", "0.1");
    FClock clock;
    qputenv("VORN_TIME_SCALE", saved);
    auto* approach = clock.findChild<QTimer*>(QStringLiteral("tmrApproach"));
    ASSERT_NE(approach, nullptr);
    EXPECT_EQ(approach->timerType(), Qt::PreciseTimer);

    QSignalSpy pulses(&clock, &FClock::ClockPulse);
    std::vector<qsizetype> pulsesAtWake;
    std::vector<bool> approachingAtPulse;
    // Each wake-up notes how many pulses came before it, and each pulse notes whether the next
    // approach is already running. The clock therefore has to restart tmrApproach before it raises
    // ClockPulse.
    QObject::connect(approach, &QTimer::timeout, [&] { pulsesAtWake.push_back(pulses.size()); });
    QObject::connect(&clock, &FClock::ClockPulse, [&] { approachingAtPulse.push_back(approach->isActive()); });

    // 2000 ms at scale 0.1: a tick every 200 ms, each approached 4 ms before.
    clock.StartClock(2000);
    EXPECT_TRUE(approach->isActive());
    EXPECT_GE(approach->interval(), 190);
    EXPECT_LE(approach->interval(), 196);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulses.size() >= 2; }, 5000));
    clock.StopClock();
    EXPECT_FALSE(approach->isActive());
    // Every wake-up comes before its tick and raises nothing; every tick approaches the next.
    ASSERT_FALSE(pulsesAtWake.empty());
    // Wake-up number i must find exactly i pulses: 0 before the first tick, 1 before the second. A
    // wake-up that raised a pulse itself, or a second wake-up before the same tick, breaks the
    // count.
    for (std::size_t i = 0; i < pulsesAtWake.size(); ++i) EXPECT_EQ(pulsesAtWake[i], static_cast<qsizetype>(i));
    EXPECT_EQ(approachingAtPulse, std::vector<bool>(approachingAtPulse.size(), true));

    // A short interval is waited for in one piece.
    clock.StartClock(500);
    // 500 ms at scale 0.1 is 50 ms, below the 100 ms from which approachLead gives a lead.
    EXPECT_FALSE(approach->isActive());
    clock.StopClock();
}

// The alarm ends the session's waits at their deadlines: one pulse for each time it is set, never
// before that time, the last time set being the one that counts, none once the clock is stopped.
TEST(FClockTest, AnAlarmPulsesOnceAtTheLastDeadlineSetAndNotAfterAStop)
{
    FClock clock;
    QSignalSpy pulses(&clock, &FClock::ClockPulse);
    QDeadlineTimer deadline;
    std::vector<bool> expiredAtPulse;
    // Reads deadline by reference, so a pulse is judged against the deadline assigned last; assign
    // it before calling pulseAt.
    QObject::connect(&clock, &FClock::ClockPulse, [&] { expiredAtPulse.push_back(deadline.hasExpired()); });
    const auto pulsesOnceAtTheDeadline = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pulses.size() >= 1; }, 2000));
        QTest::qWait(100);
        EXPECT_EQ(pulses.size(), 1);
        EXPECT_EQ(expiredAtPulse, std::vector<bool>(expiredAtPulse.size(), true));
        pulses.clear();
        expiredAtPulse.clear();
    };

    deadline = QDeadlineTimer(30, Qt::PreciseTimer);
    clock.pulseAt(deadline);
    pulsesOnceAtTheDeadline("a deadline ahead");

    // This earlier deadline must be dropped. Were it kept, its pulse at 20 ms would find the 150
    // ms deadline still open and be noted as false. The count alone could miss it, since the extra
    // 100 ms of waiting would end before the second pulse.
    clock.pulseAt(QDeadlineTimer(20, Qt::PreciseTimer));
    deadline = QDeadlineTimer(150, Qt::PreciseTimer);
    clock.pulseAt(deadline);
    pulsesOnceAtTheDeadline("a deadline set again");

    deadline = QDeadlineTimer(0, Qt::PreciseTimer);
    QTest::qWait(5);
    clock.pulseAt(deadline);
    pulsesOnceAtTheDeadline("a deadline passed already");

    clock.pulseAt(QDeadlineTimer(30, Qt::PreciseTimer));
    clock.StopClock();
    QTest::qWait(100);
    EXPECT_EQ(pulses.size(), 0);

    // A wait for ever has no deadline to pulse at.
    clock.pulseAt(QDeadlineTimer(QDeadlineTimer::Forever));
    QTest::qWait(50);
    EXPECT_EQ(pulses.size(), 0);
}

} // namespace
