// The test record of one run: everything its report shows, in the order it shows it, made from what
// the results history stores of the run (history::StoredRun) with the device's record, the run's
// place in the device's trend and the testing body. A run's own report and every later print of
// the same run (velmo report --run, --device, render) are made from this one model by one builder
// (RecordReport), so that a record printed again says what the first one said.
//
// A run without a history is made into the same stored form first (storedFormOf), so that its
// record is made the same way; it has no earlier runs to compare with.
#pragma once

#include "workbench/charts/TrendSeries.h"
#include "workbench/history/DeviceRecord.h"
#include "workbench/history/StoredRun.h"
#include "workbench/history/Trend.h"
#include "workbench/inspection/Checklist.h"
#include "workbench/run/RunRecord.h"
#include "workbench/run/RunSummary.h"
#include "workbench/run/RunTexts.h"
#include "workbench/run/TestingBody.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

struct TestRecord {
    struct Standard {
        QString name;
        QString fullName;
        QString edition;
        // "EN 62353:2014", or the name alone without an edition.
        QString shown() const;
    };

    struct Tester {
        // The model as the testers' register named it, else as the tester reported it.
        QString model;
        QString serial;
        QString firmware;
        // Milliohm, as decimal text; empty when not known.
        QString leadCalibration;
        // Invalid: the testers' register held no date for it.
        QDate calibrationDue;
    };

    struct Measurement {
        // The test's number among the run's tests, from 1; 0 for a sequence.
        int number = 0;
        int depth = 0;
        bool sequence = false;
        QString name;
        QString value;
        QString unit;
        // "EN 62353: <= 300 mOhm", one for each chosen standard that sets a limit.
        QStringList limits;
        Outcome outcome = Outcome::NotRun;
        // Why it is no pass; empty for a pass.
        QString cause;
        // From the device's earlier runs, as text; empty when there is none.
        QString previous;
        QString reference;
        // The change from the reference value, with its sign.
        QString change;
        QStringList warnings;
    };

    // A visual inspection and functional check of the procedure: its items as the operator answered
    // them. The inspection itself is a row of the measurements too, numbered as the run numbered it.
    struct Inspection {
        QString name;
        Outcome outcome = Outcome::NotRun;
        struct Item {
            QString text;
            CheckAnswer answer = CheckAnswer::None;
            QString remark;
        };
        std::vector<Item> items;
    };

    enum class Evaluation { SafeForUse, NotSafe };

    TestingBody body;
    QString runId;
    // The device as the run named it, and its record in the register when it has one.
    QString deviceText;
    std::optional<history::DeviceRecord> device;
    QString procedure;
    QDateTime started;
    QDateTime ended;
    // "complete", "aborted", "interrupted" or "running".
    QString state;
    std::vector<Standard> standards;
    QString technician;
    // "auto", an operator script, or empty for a person at the window.
    QString operatorMode;
    QString station;
    Tester tester;
    // What the record warns of about the tester and the comparison with the reference run.
    QStringList testerWarnings;
    std::vector<Inspection> inspections;
    std::vector<Measurement> measurements;
    RunSummary summary;
    // The elements' own report tables as HTML, shown after the record; empty without them.
    QString details;
    // The trend of each measured test over the device's runs up to this one, shown last.
    std::vector<charts::TrendSeries> trend;

    // The record of `stored`, with the device's record (none for a run of a free identification)
    // and the run's place in the device's trend (none without earlier runs).
    static TestRecord of(const history::StoredRun& stored, const std::optional<history::DeviceRecord>& device,
                         const history::TrendRun* trend, TestingBody body);
    // A run as the history would store it: its record and a reading for every row.
    static history::StoredRun storedFormOf(const RunRecord& record);

    // Safe for use only when the run is complete and every test passed (or, by the operator's
    // choice, did not apply).
    Evaluation evaluation() const;
    // The name of the device on every page: its register id, else the identification.
    QString deviceName() const;
    // Whether the tester's calibration was overdue on the day of the run, or not known.
    bool calibrationOverdue() const;
    bool calibrationUnknown() const;
};

} // namespace workbench
