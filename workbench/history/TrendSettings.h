// The thresholds of the trend's warnings, read from the standards file (examples/standards.xml):
// attributes of its root element, each with its default when absent:
//     TrendHighPercent="90"       a value above this share of its high limit (and within it)
//     TrendLowPercent="110"       a value below this share of its low limit (and within it)
//     TrendLeakagePercent="50"    a leakage current changed from the reference by more than this
//     TrendLeakageMicroamps="10"  share of the reference or this many uA, whichever is larger
// Warnings never change a verdict.
#pragma once

#include <QString>

namespace workbench::history {

struct TrendSettings {
    double highPercent = 90;
    double lowPercent = 110;
    double leakagePercent = 50;
    double leakageMicroamps = 10;

    // The settings of `standardsFile`; the defaults for a setting it does not give, and for a
    // file that cannot be read. Throws HistoryError (kUsage) for a setting that is not a number
    // greater than zero.
    static TrendSettings read(const QString& standardsFile);
};

} // namespace workbench::history
