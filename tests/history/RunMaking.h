// Runs and readings as the tests store them.
#pragma once

#include "workbench/history/Reading.h"
#include "workbench/history/RunRecord.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace run_making {

// Each call draws a new id, so several runs of one device can be stored side by side. The end lies
// 120 s after the start and the verdict is passed whatever the state, even for "aborted". Tester
// and lead calibration are the same in each run made here; a test that wants a difference changes
// the returned record before storing it.
inline workbench::history::RunRecord run(const QString& device, const QDateTime& started, const QString& state = QStringLiteral("complete"))
{
    workbench::history::RunRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.deviceId = device;
    record.procedureName = QStringLiteral("class I");
    record.procedureDigest = QStringLiteral("sha256:00");
    record.standards = {{QStringLiteral("EN 62353"), QStringLiteral("Medical electrical equipment - Recurrent test")}};
    record.started = started;
    record.ended = started.addSecs(120);
    record.state = state;
    record.verdict = QStringLiteral("passed");
    record.technician = QStringLiteral("Anna Test");
    record.station = QStringLiteral("bench-1");
    record.testerType = QStringLiteral("VORN(IN)");
    record.testerSerial = QStringLiteral("SIM00042");
    record.firmware = QStringLiteral("2.10");
    record.leadCalibration = QStringLiteral("120");
    return record;
}

// Nothing is judged here: status 1 and passed are set even when the value lies outside low and
// high. The limit takes the reading's own unit, and a missing bound stays nullopt.
inline workbench::history::Reading reading(const QString& path, int testId, int lead, const QString& value, const QString& unit,
                                           std::optional<double> low, std::optional<double> high, const QString& method = {})
{
    workbench::history::Reading made;
    made.elementPath = path;
    made.testId = testId;
    made.lead = lead;
    made.name = QStringLiteral("test %1").arg(testId);
    made.value = value;
    made.unit = unit;
    made.limits = {{QStringLiteral("EN 62353"), low, high, unit}};
    made.status = 1;
    made.outcome = QStringLiteral("passed");
    made.method = method;
    return made;
}

} // namespace run_making
