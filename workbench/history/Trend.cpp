/*
 * Pairs the readings of a device's runs and computes for each its previous value, its reference
 * value, the changes and the warnings. of() first indexes every run by the keys of keysOf(), then
 * walks the runs newest first and looks each key up in the older runs and in the reference run.
 * readingWarnings() gathers the limit, leakage, method and run warnings of one reading; without a
 * reference it judges the limits alone. The results depend on the arguments only, as no state is
 * kept between calls.
 */
#include "workbench/history/Trend.h"

#include <QLocale>

#include <algorithm>
#include <utility>
#include <cmath>

namespace workbench::history {

namespace {

// A leakage current in uA, for a reading in uA or mA; nothing for any other unit.
std::optional<double> microamps(double value, const QString& unit)
{
    // The micro sign U+00B5 and the Greek letter mu U+03BC look alike but compare unequal, so both
    // are accepted beside the plain u.
    if (unit == u"uA" || unit == u"\u00B5A" || unit == u"\u03BCA") return value;
    if (unit == u"mA") return value * 1000;
    return std::nullopt;
}

QString testerOf(const RunRecord& run)
{
    // Trimming drops the space left by a missing type or serial number; with both missing the text
    // is empty, which runWarnings() words as no tester named.
    return QStringList{run.testerType, run.testerSerial}.join(u' ').trimmed();
}

void addNearLimitWarnings(double value, const Reading& reading, const TrendSettings& settings, QStringList& warnings)
{
    for (const Reading::Limit& limit : reading.limits) {
        // A limit in another unit is skipped, not converted; an empty unit on either side counts
        // as matching.
        if (!limit.unit.isEmpty() && !reading.unit.isEmpty() && limit.unit != reading.unit) continue;
        const QString unit = limit.unit.isEmpty() ? reading.unit : limit.unit;
        // Warns only within the limit, the limit itself included: with a high limit of 0.2 and 90
        // %, values above 0.18 up to 0.2 warn, and 0.19 is reported as 95 %. Limits of zero or
        // below are left out, as a share of them says nothing.
        if (limit.high && *limit.high > 0 && value <= *limit.high && value > *limit.high * settings.highPercent / 100)
            warnings.append(QStringLiteral("%1 is %2 % of the high limit %3 %4 of %5")
                                .arg(Trend::numberText(value), Trend::numberText(std::round(value / *limit.high * 100)),
                                     Trend::numberText(*limit.high), unit, limit.standard));
        // The mirror case: with a low limit of 1 and 110 %, values from 1 to just under 1.1 warn,
        // 1.05 as 105 %.
        if (limit.low && *limit.low > 0 && value >= *limit.low && value < *limit.low * settings.lowPercent / 100)
            warnings.append(QStringLiteral("%1 is %2 % of the low limit %3 %4 of %5")
                                .arg(Trend::numberText(value), Trend::numberText(std::round(value / *limit.low * 100)),
                                     Trend::numberText(*limit.low), unit, limit.standard));
    }
}

void addLeakageWarning(double value, const Reading& reading, const Reading& referenceReading,
                       const TrendSettings& settings, QStringList& warnings)
{
    const std::optional<double> referenceNumber = referenceReading.number();
    if (!referenceNumber) return;
    const std::optional<double> current = microamps(value, reading.unit);
    const std::optional<double> before = microamps(*referenceNumber, referenceReading.unit);
    if (!current || !before) return;
    // Taking the larger keeps small currents from warning at slight changes: from 4 uA, 50 % is
    // only 2 uA, so 10 uA is allowed; from 100 uA, 50 uA is allowed, and 160 uA warns with +60.
    const double allowed = std::max(std::abs(*before) * settings.leakagePercent / 100, settings.leakageMicroamps);
    const double change = *current - *before;
    if (std::abs(change) <= allowed) return;
    warnings.append(QStringLiteral("the leakage current changed by %1%2 uA from the reference %3 uA, more than %4 % or %5 uA")
                        .arg(change > 0 ? QStringLiteral("+") : QString(), Trend::numberText(change),
                             Trend::numberText(*before), Trend::numberText(settings.leakagePercent),
                             Trend::numberText(settings.leakageMicroamps)));
}

} // namespace

QString Trend::numberText(double value)
{
    QString text = QLocale::c().toString(value, 'f', 4);
    // Stripping stops at the point, so 100.0000 becomes 100 and 0.2500 becomes 0.25.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // A tiny negative value such as -0.00001 is rounded to -0.0000 and would otherwise end as -0.
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString Trend::keyOf(const Reading& reading, int occurrence)
{
    if (reading.testId == 0) return QStringLiteral("path ") + reading.elementPath;
    return QStringLiteral("test %1 lead %2 #%3").arg(reading.testId).arg(reading.lead).arg(occurrence);
}

std::vector<QString> Trend::keysOf(const std::vector<Reading>& readings)
{
    std::vector<QString> keys;
    keys.reserve(readings.size());
    // Counts from 0 for each test and lead: the second reading of test 12 on lead 1 gets "test 12
    // lead 1 #1". Repeated readings therefore pair across runs by their order within the run.
    std::map<std::pair<int, int>, int> occurrences;
    for (const Reading& reading : readings)
        keys.push_back(keyOf(reading, reading.testId == 0 ? 0 : occurrences[{reading.testId, reading.lead}]++));
    return keys;
}

std::map<QString, const Reading*> Trend::keyed(const std::vector<Reading>& readings)
{
    const std::vector<QString> keys = keysOf(readings);
    std::map<QString, const Reading*> byKey;
    // emplace keeps the first of two readings with the same key. The map points into `readings`,
    // which must outlive it unchanged.
    for (std::size_t i = 0; i < readings.size(); ++i) byKey.emplace(keys[i], &readings[i]);
    return byKey;
}

QStringList Trend::runWarnings(const RunRecord& run, const RunRecord* reference)
{
    QStringList warnings;
    if (!reference || reference->id == run.id) return warnings;
    if (testerOf(run) != testerOf(*reference))
        warnings.append(QStringLiteral("tested with %1, the reference with %2").arg(testerOf(run).isEmpty() ? QStringLiteral("no tester named") : testerOf(run),
                                                                                   testerOf(*reference).isEmpty() ? QStringLiteral("no tester named") : testerOf(*reference)));
    // Compared as text, so 85 and 85.0 count as different.
    if (run.leadCalibration != reference->leadCalibration)
        warnings.append(QStringLiteral("the lead calibration is %1, the reference's %2")
                            .arg(run.leadCalibration.isEmpty() ? QStringLiteral("not known") : run.leadCalibration + QStringLiteral(" mOhm"),
                                 reference->leadCalibration.isEmpty() ? QStringLiteral("not known") : reference->leadCalibration + QStringLiteral(" mOhm")));
    return warnings;
}

QStringList Trend::readingWarnings(const Reading& reading, const RunRecord& run, const RunRecord* reference,
                                   const Reading* referenceReading, const TrendSettings& settings)
{
    QStringList warnings;
    const std::optional<double> value = reading.number();
    if (value) addNearLimitWarnings(*value, reading, settings, warnings);
    // A reading without a number (an inspection, a test not run) compares nothing with the
    // reference: what differs in the run as a whole is the run's warning.
    if (!value || !reference || reference->id == run.id || !referenceReading) return warnings;
    addLeakageWarning(*value, reading, *referenceReading, settings, warnings);
    if (reading.method != referenceReading->method)
        warnings.append(QStringLiteral("measured by the %1 method, the reference by the %2 method")
                            .arg(reading.method.isEmpty() ? QStringLiteral("unnamed") : reading.method,
                                 referenceReading->method.isEmpty() ? QStringLiteral("unnamed") : referenceReading->method));
    warnings.append(runWarnings(run, reference));
    return warnings;
}

std::vector<TrendRun> Trend::of(const std::vector<StoredRun>& newestFirst, const QString& referenceRunId,
                                const TrendSettings& settings)
{
    // All runs are indexed before any row is made, since a row needs runs further down the list
    // and the reference may stand anywhere in it.
    std::vector<std::map<QString, const Reading*>> keyedRuns;
    keyedRuns.reserve(newestFirst.size());
    // Stays null when no given run has the id; the rows then get no reference value and only their
    // limit warnings.
    const StoredRun* reference = nullptr;
    std::size_t referenceIndex = 0;
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        keyedRuns.push_back(keyed(newestFirst[i].readings));
        if (newestFirst[i].run.id == referenceRunId) {
            reference = &newestFirst[i];
            referenceIndex = i;
        }
    }
    std::vector<TrendRun> trend;
    trend.reserve(newestFirst.size());
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        const StoredRun& stored = newestFirst[i];
        TrendRun run{stored.run, reference == &stored, runWarnings(stored.run, reference ? &reference->run : nullptr), {}};
        const std::vector<QString> keys = keysOf(stored.readings);
        for (std::size_t j = 0; j < stored.readings.size(); ++j) {
            const Reading& reading = stored.readings[j];
            const QString& key = keys[j];
            TrendReading row{reading, reading.number(), {}, {}, {}, {}, {}};
            // Older runs have the higher index. The search goes on past a run whose paired reading
            // has no number: if run 1 has none, run 0 takes its previous value from run 2.
            for (std::size_t older = i + 1; older < newestFirst.size() && !row.previous; ++older)
                if (const auto found = keyedRuns[older].find(key); found != keyedRuns[older].end()) row.previous = found->second->number();
            const Reading* referenceReading = nullptr;
            if (reference) {
                if (const auto found = keyedRuns[referenceIndex].find(key); found != keyedRuns[referenceIndex].end()) {
                    referenceReading = found->second;
                    row.reference = referenceReading->number();
                }
            }
            if (row.value && row.previous) row.changeFromPrevious = *row.value - *row.previous;
            if (row.value && row.reference) row.changeFromReference = *row.value - *row.reference;
            row.warnings = readingWarnings(reading, stored.run, reference ? &reference->run : nullptr, referenceReading, settings);
            run.readings.push_back(std::move(row));
        }
        trend.push_back(std::move(run));
    }
    return trend;
}

} // namespace workbench::history
