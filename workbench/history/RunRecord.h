// What the history keeps of a run beside its readings. `id` is the run's UUID (text, without
// braces), unique everywhere: a run stored twice is stored once. Times are UTC.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace workbench::history {

struct RunRecord {
    struct Standard {
        QString shortName;
        QString fullName;
        // The edition the standards file gave it ("2014"); empty when it gave none.
        QString edition = {};
    };

    QString id;
    // The device record it belongs to; empty for a run of a free identification only.
    QString deviceId;
    // The free identification of the device under test (velmo run --dut).
    QString deviceText;
    QString procedureName;
    // The procedure file's digest, "sha256:<hex>".
    QString procedureDigest;
    std::vector<Standard> standards;
    QDateTime started;
    // Invalid while the run goes on.
    QDateTime ended;
    // "running", then "complete", "aborted" or "interrupted".
    QString state = QStringLiteral("running");
    // "passed", "failed", "not judged", ...; empty while the run goes on.
    QString verdict;
    QString technician;
    // Who operated the windows: "auto", the operator script's path, or empty for a person.
    QString operatorMode;
    QString station;
    QString softwareVersion;
    QString testerType;
    QString testerSerial;
    QString firmware;
    // The tester's lead calibration as it reported it (milliohm, as decimal text).
    QString leadCalibration;
    // The tester's calibration due date as the testers' register held it when the run met the
    // tester; invalid when the register held none.
    QDate testerCalibrationDue;
    // The tester's model as the testers' register held it then; empty when it held none.
    QString testerModel;
    QString resultsFile;
};

} // namespace workbench::history
