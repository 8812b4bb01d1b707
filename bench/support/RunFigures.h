// The figures the whole-run benchmarks print: the process's CPU time and its busy-polling
// reference, percentiles of a set of samples and their spread as JSON, and the times of simulator
// log lines.
#pragma once

#include "SimulatorLog.h"

#include <QJsonObject>

#include <vector>

class RunFigures {
public:
    // CPU time this process has used so far, in seconds.
    static double processCpuSeconds();
    // The sample at `fraction` (0 to 1) of the sorted values; 0 for none.
    static double percentile(std::vector<double> values, double fraction);
    // samples, min, p50, p99 and max of a set of milliseconds.
    static QJsonObject spread(const std::vector<double>& milliseconds);
    // The CPU time a wait of wallSeconds costs this process when it polls the event loop without
    // blocking: the reference beside a run's own CPU time.
    static double busyPollCpuSeconds(double wallSeconds);
    // A run's CPU share beside the busy-polling reference of the same length, with its target.
    static QJsonObject cpuFigure(double scale, double wallSeconds, double cpuSeconds, double targetPercent);
    // The monotonic times of the lines, in their order.
    static std::vector<double> timesOf(const std::vector<SimulatorLogLine>& lines);
};
