// What a run records about itself beside the results: stored as the "Run" element of a results file
// and shown in the report's header.
//     <Run Device="..." Standards="EN 62353" Operator="auto" Started="2026-12-18T21:04:05Z"
//          Finished="..." State="complete" TesterType="VORN(IN)" SerialNumber="SIM00042"
//          Firmware="2.10" Calibration="120"/>
// State: "running" while the run goes on, then "complete", "aborted" or "interrupted".
#pragma once

#include "workbench/run/DeviceRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace workbench {

struct RunInfo {
    QString procedure;
    // The path it was read from (not stored: a results file names its own run).
    QString procedureFile;
    DeviceRecord device;
    QStringList standards;
    QString operatorMode;
    QDateTime started;
    QDateTime finished;
    QString state = QStringLiteral("running");
    QString testerType;
    QString serialNumber;
    QString firmware;
    // Milliohm, as decimal text; empty when no tester was seen.
    QString calibration;
};

} // namespace workbench
