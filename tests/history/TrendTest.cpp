// The trend of a device's readings on both back ends: the reference run, previous and reference
// values with their changes, and the warnings as a table of cases.
#include "BackendTest.h"
#include "RunMaking.h"

#include "workbench/history/HistoryError.h"
#include "workbench/history/Trend.h"

using namespace workbench::history;

namespace {

class TrendStore : public BackendTest {
protected:
    void SetUp() override
    {
        // The base may skip the test, but a skip only returns from the base's own SetUp. Without
        // the check below, this one would go on to open a database that is not there.
        BackendTest::SetUp();
        if (IsSkipped()) return;
        m_database = open();
        DeviceRecord device;
        device.setField(QStringLiteral("id"), QStringLiteral("INV-7"));
        m_database->addDevice(device);
        // A fixed UTC start keeps the runs in the order of their day numbers, whatever the clock
        // or time zone of the machine.
        m_start = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    }

    // A run of INV-7 `day` days after the first, stored with `readings`.
    RunRecord store(int day, const std::vector<Reading>& readings, const QString& state = QStringLiteral("complete"),
                    const std::function<void(RunRecord&)>& change = {})
    {
        // The change is made before beginRun, so it is stored with the run. endRun is not called:
        // the state comes from the record, which lets a test begin a run already "complete" and
        // still add readings to it later.
        RunRecord run = run_making::run(QStringLiteral("INV-7"), m_start.addDays(day), state);
        if (change) change(run);
        m_database->beginRun(run);
        for (const Reading& reading : readings) m_database->storeReading(run.id, reading);
        return run;
    }

    std::unique_ptr<ResultsDatabase> m_database;
    QDateTime m_start;
};

// Path, test id and lead are the same in each call, so the readings of different runs are compared
// with one another. The default high limit of 5000 lies far above the values used with it, which
// keeps the warning about the limit out of cases about change.
Reading leakage(const QString& value, const QString& unit = QStringLiteral("uA"), double high = 5000, const QString& method = {})
{
    return run_making::reading(QStringLiteral("1"), 610, 1, value, unit, std::nullopt, high, method);
}

TEST_P(TrendStore, TheReferenceIsTheFirstCompleteRunUnlessOneIsSet)
{
    store(0, {leakage(QStringLiteral("90"))}, QStringLiteral("aborted"));
    EXPECT_TRUE(m_database->referenceRunOf(QStringLiteral("INV-7")).isEmpty()) << "an aborted run is no reference";
    const RunRecord first = store(1, {leakage(QStringLiteral("100"))});
    const RunRecord second = store(2, {leakage(QStringLiteral("120"))});
    const RunRecord third = store(3, {leakage(QStringLiteral("130"))});
    EXPECT_EQ(m_database->referenceRunOf(QStringLiteral("INV-7")), first.id);

    // The four runs hold 90 (aborted), 100, 120 and 130, and the trend lists them from the last to
    // the first, so index 2 is the reference.
    std::vector<TrendRun> trend = Trend::of(m_database->runsOf(QStringLiteral("INV-7")), first.id, {});
    ASSERT_EQ(trend.size(), 4u);
    EXPECT_EQ(trend[0].run.id, third.id) << "newest first";
    EXPECT_TRUE(trend[2].isReference);
    // For 130 the previous value is 120, a change of 10, and the reference 100, a change of 30.
    const TrendReading& latest = trend[0].readings.at(0);
    EXPECT_EQ(latest.previous, 120);
    EXPECT_EQ(latest.reference, 100);
    EXPECT_EQ(latest.changeFromPrevious, 10);
    EXPECT_EQ(latest.changeFromReference, 30);
    EXPECT_TRUE(trend[2].readings.at(0).warnings.isEmpty()) << "the reference is not compared with itself";
    EXPECT_EQ(trend[2].readings.at(0).previous, 90) << "the previous value may come from a run that is no reference";

    m_database->setReference(QStringLiteral("INV-7"), second.id);
    EXPECT_EQ(m_database->referenceRunOf(QStringLiteral("INV-7")), second.id);
    // The reference is an argument of Trend::of, so the trend has to be made again after
    // setReference; the one above still compares with 100.
    trend = Trend::of(m_database->runsOf(QStringLiteral("INV-7")), second.id, {});
    EXPECT_EQ(trend[0].readings.at(0).reference, 120);

    DeviceRecord other;
    other.setField(QStringLiteral("id"), QStringLiteral("INV-8"));
    m_database->addDevice(other);
    // A reference must be a stored run of the same device: this one exists but belongs to INV-7,
    // and the next does not exist at all.
    EXPECT_THROW(m_database->setReference(QStringLiteral("INV-8"), second.id), HistoryError);
    EXPECT_THROW(m_database->setReference(QStringLiteral("INV-7"), QStringLiteral("no-such-run")), HistoryError);
}

struct WarningCase {
    const char* name;
    Reading reference;
    Reading now;
    // Applied to the run being judged, not to the reference run, so the two differ in just that
    // field.
    std::function<void(RunRecord&)> changeRun;
    // Empty: no warning.
    const char* warning;
};

TEST_P(TrendStore, WarningsNeverChangeAVerdict)
{
    const Reading mOhm = run_making::reading(QStringLiteral("1"), 410, 1, QStringLiteral("100"), QStringLiteral("mOhm"), std::nullopt, 300);
    const Reading insulation = run_making::reading(QStringLiteral("1"), 1010, 1, QStringLiteral("2.15"), QStringLiteral("MOhm"), 2.0, std::nullopt);
    // Copied from the reference reading so that only the value differs; another path, test id or
    // lead would make it a different reading.
    Reading nowInsulation = insulation;
    nowInsulation.value = QStringLiteral("2.1");
    Reading wellAbove = insulation;
    wellAbove.value = QStringLiteral("2.3");
    Reading moreMOhm = mOhm;
    moreMOhm.value = QStringLiteral("200");
    // The cases sit on both sides of each threshold. 450 of 500 is exactly 90 % and gives no
    // warning, 460 is 92 % and does; for the low limit 2, 2.1 is 105 % and warns, 2.3 is 115 % and
    // does not. A leakage change must exceed both 50 % and 10 uA: 100 to 149 is only 49 %, and 4
    // to 13.9 is only 9.9 uA, so neither warns. Milliamps are converted first: 0.1 to 0.2 mA is
    // +100 uA.
    const WarningCase cases[] = {
        {"aboveNinetyPercent", leakage(QStringLiteral("455"), QStringLiteral("uA"), 500), leakage(QStringLiteral("460"), QStringLiteral("uA"), 500), {},
         "460 is 92 % of the high limit 500 uA of EN 62353"},
        {"atNinetyPercent", leakage(QStringLiteral("440"), QStringLiteral("uA"), 500), leakage(QStringLiteral("450"), QStringLiteral("uA"), 500), {}, ""},
        {"belowTheLowBand", insulation, nowInsulation, {}, "2.1 is 105 % of the low limit 2 MOhm of EN 62353"},
        {"aboveTheLowBand", wellAbove, wellAbove, {}, ""},
        {"leakageUpFiftyPercent", leakage(QStringLiteral("100")), leakage(QStringLiteral("151")), {},
         "the leakage current changed by +51 uA from the reference 100 uA, more than 50 % or 10 uA"},
        {"leakageWithinFiftyPercent", leakage(QStringLiteral("100")), leakage(QStringLiteral("149")), {}, ""},
        {"leakageDownFiftyPercent", leakage(QStringLiteral("100")), leakage(QStringLiteral("49")), {},
         "the leakage current changed by -51 uA from the reference 100 uA"},
        {"smallLeakageWithinTenMicroamps", leakage(QStringLiteral("4")), leakage(QStringLiteral("13.9")), {}, ""},
        {"smallLeakageBeyondTenMicroamps", leakage(QStringLiteral("4")), leakage(QStringLiteral("14.5")), {},
         "the leakage current changed by +10.5 uA from the reference 4 uA"},
        {"leakageInMilliamps", leakage(QStringLiteral("0.1"), QStringLiteral("mA"), 5), leakage(QStringLiteral("0.2"), QStringLiteral("mA"), 5), {},
         "the leakage current changed by +100 uA from the reference 100 uA"},
        {"resistanceIsNoLeakage", mOhm, moreMOhm, {}, ""},
        {"testerChanged", leakage(QStringLiteral("100")), leakage(QStringLiteral("100")), [](RunRecord& run) { run.testerSerial = QStringLiteral("SIM00043"); },
         "tested with VORN(IN) SIM00043, the reference with VORN(IN) SIM00042"},
        {"leadCalibrationChanged", leakage(QStringLiteral("100")), leakage(QStringLiteral("100")), [](RunRecord& run) { run.leadCalibration = QStringLiteral("150"); },
         "the lead calibration is 150 mOhm, the reference's 120 mOhm"},
        {"methodChanged", leakage(QStringLiteral("100"), QStringLiteral("uA"), 5000, QStringLiteral("alternative")),
         leakage(QStringLiteral("100"), QStringLiteral("uA"), 5000, QStringLiteral("direct")), {},
         "measured by the direct method, the reference by the alternative method"},
    };
    const TrendSettings settings;
    // Counts on through all cases, so each run is newer than those of the cases before and the run
    // being judged is first in the trend.
    int day = 0;
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord reference = store(day++, {c.reference});
        // Set in each case; otherwise the first complete run would stay the reference for all of
        // them.
        m_database->setReference(QStringLiteral("INV-7"), reference.id);
        // Begun without readings, because the warnings are asked for before the reading is stored
        // and then saved with it.
        const RunRecord now = store(day++, {}, QStringLiteral("complete"), c.changeRun);
        const QStringList before = m_database->warningsFor(now.id, c.now, settings);
        Reading stored = c.now;
        stored.warnings = before;
        m_database->storeReading(now.id, stored);
        const std::vector<TrendRun> trend = Trend::of(m_database->runsOf(QStringLiteral("INV-7")), reference.id, settings);
        const QStringList shown = trend.at(0).readings.at(0).warnings;
        EXPECT_EQ(before, shown) << "the warnings of the progress line are those of the history";
        EXPECT_EQ(m_database->run(now.id)->readings.at(0).warnings, before) << "stored with the reading";
        EXPECT_EQ(m_database->run(now.id)->readings.at(0).status, 1) << "a warning is no verdict";
        if (std::string(c.warning).empty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
        } else {
            // Exactly one, so a case that sets off a second rule by accident fails. The expected
            // text is only the beginning of the warning.
            ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.warning))) << shown[0].toStdString();
        }
    }
}

TEST_P(TrendStore, TheThresholdsComeFromTheStandardsFile)
{
    QFile file(folder().filePath(QStringLiteral("standards.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // TrendLowPercent is left out, so the low threshold keeps its default of 110.
    file.write("<StandardsLibrary TrendHighPercent=\"80\" TrendLeakagePercent=\"20\" TrendLeakageMicroamps=\"5\"/>");
    file.close();
    const TrendSettings settings = TrendSettings::read(file.fileName());
    EXPECT_EQ(settings.highPercent, 80);
    EXPECT_EQ(settings.lowPercent, 110);
    const RunRecord reference = store(0, {leakage(QStringLiteral("100"), QStringLiteral("uA"), 150)});
    const RunRecord now = store(1, {});
    // Both warnings depend on the file's values: 125 of 150 is 83 %, above 80 but below the
    // default 90, and +25 uA is more than 20 % but less than the default 50 %.
    const QStringList warnings = m_database->warningsFor(now.id, leakage(QStringLiteral("125"), QStringLiteral("uA"), 150), settings);
    ASSERT_EQ(warnings.size(), 2) << warnings.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("125 is 83 % of the high limit"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].endsWith(QStringLiteral("more than 20 % or 5 uA"))) << warnings[1].toStdString();
    // The later run is complete as well, yet the earliest one stays the reference.
    EXPECT_EQ(m_database->referenceRunOf(QStringLiteral("INV-7")), reference.id);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<StandardsLibrary TrendLowPercent=\"many\"/>");
    file.close();
    // A threshold that is no number is an error, not a reason to fall back on the default.
    EXPECT_THROW(TrendSettings::read(file.fileName()), HistoryError);
    const TrendSettings shipped = TrendSettings::read(QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml"));
    EXPECT_EQ(shipped.highPercent, 90);
    EXPECT_EQ(shipped.leakageMicroamps, 10);
}

VELMO_BOTH_BACKENDS(TrendStore);

} // namespace
