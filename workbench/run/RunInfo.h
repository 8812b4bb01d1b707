// What a run records about itself beside the results: stored as the "Run" element of a results file
// and shown in the report's header.
//     <Run Id="5f0c...e1" Device="..." DeviceId="ESU-0042" Standards="EN 62353" Editions="2014" Operator="auto"
//          Technician="A. Tester" Station="bench-3" Started="2026-12-18T21:04:05Z" Finished="..."
//          State="complete" TesterType="VORN(IN)" SerialNumber="SIM00042" Firmware="2.10"
//          Calibration="120"/>
// State: "running" while the run goes on, then "complete", "aborted" or "interrupted".
#pragma once

#include "workbench/run/DeviceRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace workbench {

struct RunInfo {
    // The run's UUID (without braces): its key in the results history.
    QString id;
    QString procedure;
    // The path it was read from (not stored: a results file names its own run).
    QString procedureFile;
    DeviceRecord device;
    QStringList standards;
    // The edition of each of `standards` ("2014"), empty for one without.
    QStringList editions;
    QString operatorMode;
    QString technician;
    // The host name of the station that ran it.
    QString station;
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
