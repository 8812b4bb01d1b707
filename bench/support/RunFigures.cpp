/*
 * Turns CPU clock readings, sample sets and simulator log lines into benchmark figures. The CPU
 * comparison really busy-polls for as long as the measured run lasted, so asking for it takes that
 * time again.
 */
#include "bench/support/RunFigures.h"

#include <QCoreApplication>

#include <algorithm>
#include <ctime>

double RunFigures::processCpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

double RunFigures::percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    // values is a copy, so sorting leaves the caller's samples in their order.
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the truncation rounds to the nearest rank: with 10 samples, fraction 0.99
    // gives 8.91 + 0.5, index 9, the largest sample.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

QJsonObject RunFigures::spread(const std::vector<double>& milliseconds)
{
    return {{"samples", static_cast<qint64>(milliseconds.size())},
            {"min_ms", percentile(milliseconds, 0)},
            {"p50_ms", percentile(milliseconds, 0.5)},
            {"p99_ms", percentile(milliseconds, 0.99)},
            {"max_ms", percentile(milliseconds, 1)}};
}

double RunFigures::busyPollCpuSeconds(double wallSeconds)
{
    const double start = processCpuSeconds();
    const double end = monotonicSeconds() + wallSeconds;
    while (monotonicSeconds() < end) QCoreApplication::processEvents();
    return processCpuSeconds() - start;
}

QJsonObject RunFigures::cpuFigure(double scale, double wallSeconds, double cpuSeconds, double targetPercent)
{
    // Blocks for wallSeconds, which must be above zero because both percentages divide by it.
    const double busyCpu = busyPollCpuSeconds(wallSeconds);
    return {{"scale", scale},
            {"wall_s", wallSeconds},
            {"cpu_s", cpuSeconds},
            {"cpu_percent_of_one_core", 100 * cpuSeconds / wallSeconds},
            {"busy_poll_cpu_percent_of_one_core", 100 * busyCpu / wallSeconds},
            {"target_percent", targetPercent}};
}

std::vector<double> RunFigures::timesOf(const std::vector<SimulatorLogLine>& lines)
{
    std::vector<double> times;
    times.reserve(lines.size());
    for (const SimulatorLogLine& line : lines) times.push_back(line.time);
    return times;
}
