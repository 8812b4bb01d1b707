// One test's readings over a device's runs, as a trend chart draws them: the runs oldest first,
// each with its reading of the test (paired across runs as the trend pairs them, by test number,
// lead and occurrence), the limits each run judged it against, and the reference run's reading.
//
// Only a finite number in the unit of the newest reading is a point: a run whose reading has no
// number (not run, no reading) or another unit is counted in `notShown`, never drawn as if it
// were comparable.
#pragma once

#include "workbench/history/Trend.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace workbench::charts {

struct TrendPoint {
    QDateTime time;
    double value = 0;
    QString runId;
    // The stored result status of the reading (2: failed).
    int status = 0;
    bool isReference = false;
};

// A limit of one standard over the runs; a limit that changed between runs is a step.
struct TrendLimitLine {
    QString standard;
    bool high = true;
    std::vector<std::pair<QDateTime, double>> points;
};

struct TrendSeries {
    // A test the trend can chart, by the key that pairs its readings across runs.
    struct Test {
        QString key;
        QString title;
    };

    QString key;
    QString title;
    QString unit;
    std::vector<TrendPoint> points;
    std::vector<TrendLimitLine> limits;
    std::optional<TrendPoint> reference;
    int notShown = 0;

    // Every test of a trend (given newest first, as Trend::of gives it), in the order of the newest
    // run that has it, then those only older runs have.
    static std::vector<Test> testsOf(const std::vector<history::TrendRun>& newestFirst);
    // The series of the test `key` of a trend given newest first.
    static TrendSeries of(const std::vector<history::TrendRun>& newestFirst, const QString& key);
    // "Leakage current (test 610, lead 1)".
    static QString titleOf(const history::Reading& reading);
};

} // namespace workbench::charts
