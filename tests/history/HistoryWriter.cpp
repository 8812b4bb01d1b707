// history_writer: a station writing runs into the results history, for the tests of writers that
// run at once or die in the middle of a run.
//     history_writer ADDRESS DEVICE RUNS READINGS [SHARED_RUN]
// Stores RUNS runs of DEVICE with READINGS readings each (tests 610, leads 1 to READINGS), and
// first the run SHARED_RUN (a UUID) when given, as every writer given it stores it. Prints
// "stored RUN PATH" after each reading is committed, "ended RUN" after each run. Exit code 0, or
// 1 with the failure on standard error.
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

namespace {

using namespace workbench::history;

void storeRun(ResultsDatabase& database, const QString& id, const QString& device, int readings)
{
    RunRecord run;
    run.id = id;
    run.deviceId = device;
    run.procedureName = QStringLiteral("writer");
    run.started = QDateTime::currentDateTimeUtc();
    run.testerType = QStringLiteral("VORN(IN)");
    run.testerSerial = QStringLiteral("SIM00042");
    database.beginRun(run);
    for (int lead = 1; lead <= readings; ++lead) {
        Reading reading;
        reading.elementPath = QString::number(lead);
        reading.testId = 610;
        reading.lead = lead;
        reading.name = QStringLiteral("Equipment leakage");
        reading.value = QString::number(100 + lead);
        reading.unit = QStringLiteral("uA");
        reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, 500.0, QStringLiteral("uA")}};
        reading.status = 1;
        reading.outcome = QStringLiteral("passed");
        database.storeReading(id, reading);
        std::printf("stored %s %d\n", qPrintable(id), lead);
        std::fflush(stdout);
    }
    database.endRun(id, QStringLiteral("complete"), QStringLiteral("passed"), QDateTime::currentDateTimeUtc());
    std::printf("ended %s\n", qPrintable(id));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "usage: history_writer ADDRESS DEVICE RUNS READINGS [SHARED_RUN]\n");
        return 2;
    }
    try {
        ResultsDatabase database(DatabaseAddress::parse(arguments[1]));
        if (arguments.size() > 5) storeRun(database, arguments[5], arguments[2], arguments[4].toInt());
        for (int i = 0; i < arguments[3].toInt(); ++i)
            storeRun(database, QUuid::createUuid().toString(QUuid::WithoutBraces), arguments[2], arguments[4].toInt());
    } catch (const HistoryError& failure) {
        std::fprintf(stderr, "history_writer: %s\n", failure.what());
        return 1;
    }
    return 0;
}
