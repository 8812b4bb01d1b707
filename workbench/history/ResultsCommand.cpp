/*
 * Picks export or sync from the first argument and lets each parse its own options before it opens
 * a database. Export turns the rows that ResultsDatabase::forEachReading visits into one byte
 * array, CSV or JSON, and writes it out after the last row, so a failure while reading leaves no
 * half-made export. Sync hands an open server database to RunHistory::sync and reports the counts
 * it gets back. The row and object builders above them fix the columns and keys that a reader of
 * the export sees.
 */
#include "workbench/history/ResultsCommand.h"

#include "workbench/history/CommandLine.h"
#include "workbench/history/CsvText.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/history/RunHistory.h"
#include "workbench/history/Trend.h"
#include "workbench/services/files/DurableFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace workbench::history {

namespace {

const QString kExportSchema = QStringLiteral("velmo-results/1");

// The CSV header, matched to the cells of csvRow by position alone: 18 columns of the run, then 12
// of the reading. A column added here must be added there at the same place, or every later cell
// stands under the wrong name.
QStringList exportColumns()
{
    return {QStringLiteral("run_id"),          QStringLiteral("device_id"),     QStringLiteral("device_text"),
            QStringLiteral("procedure_name"),  QStringLiteral("procedure_digest"), QStringLiteral("standards"),
            QStringLiteral("started"),         QStringLiteral("ended"),         QStringLiteral("state"),
            QStringLiteral("verdict"),         QStringLiteral("technician"),    QStringLiteral("station"),
            QStringLiteral("software_version"), QStringLiteral("tester_type"),  QStringLiteral("tester_serial"),
            QStringLiteral("firmware"),        QStringLiteral("lead_calibration"), QStringLiteral("results_file"),
            QStringLiteral("element_path"),    QStringLiteral("test_id"),       QStringLiteral("lead"),
            QStringLiteral("name"),            QStringLiteral("value"),         QStringLiteral("unit"),
            QStringLiteral("limits"),          QStringLiteral("status"),        QStringLiteral("outcome"),
            QStringLiteral("cause"),           QStringLiteral("method"),        QStringLiteral("warnings")};
}

// Folds one limit into text for a CSV cell. Where numberText gives "0.1" and "0.3", a limit of
// standard "X" in mA becomes "X: 0.1 to 0.3 mA", and with the upper bound alone "X: <= 0.3 mA".
QString limitText(const Reading::Limit& limit)
{
    QString bounds;
    // The case with both bounds comes first; tested later, such a limit would show just one of
    // them.
    if (limit.low && limit.high) bounds = Trend::numberText(*limit.low) + QStringLiteral(" to ") + Trend::numberText(*limit.high);
    else if (limit.high) bounds = QStringLiteral("<= ") + Trend::numberText(*limit.high);
    else if (limit.low) bounds = QStringLiteral(">= ") + Trend::numberText(*limit.low);
    // The arg with several texts fills all places in one pass, so a "%2" within a standard's name
    // stays as it is. The trim drops the blank left by a limit without a unit.
    return QStringLiteral("%1: %2 %3").arg(limit.standard, bounds, limit.unit).trimmed();
}

// Repeats the run's cells for each of its readings, so that a row can be read alone. Lists become
// one cell with "; " between the entries; of a standard just the short name is given, the full
// name being in the JSON export.
QStringList csvRow(const RunRecord& run, const Reading& reading)
{
    QStringList standards;
    for (const RunRecord::Standard& standard : run.standards) standards.append(standard.shortName);
    QStringList limits;
    for (const Reading::Limit& limit : reading.limits) limits.append(limitText(limit));
    return {run.id, run.deviceId, run.deviceText, run.procedureName, run.procedureDigest, standards.join(QStringLiteral("; ")),
            ResultsDatabase::timeText(run.started), ResultsDatabase::timeText(run.ended), run.state, run.verdict, run.technician,
            run.station, run.softwareVersion, run.testerType, run.testerSerial, run.firmware, run.leadCalibration, run.resultsFile,
            reading.elementPath, QString::number(reading.testId), QString::number(reading.lead), reading.name, reading.value,
            reading.unit, limits.join(QStringLiteral("; ")), QString::number(reading.status), reading.outcome, reading.cause,
            reading.method, reading.warnings.join(QStringLiteral("; "))};
}

// The run's part of the JSON export, still without "readings", which exportResults inserts once it
// has met the run's last one. A missing device id or end becomes null; other missing texts stay
// empty texts.
QJsonObject runObject(const RunRecord& run)
{
    QJsonArray standards;
    for (const RunRecord::Standard& standard : run.standards)
        standards.append(QJsonObject{{QStringLiteral("short_name"), standard.shortName}, {QStringLiteral("full_name"), standard.fullName}});
    const auto orNull = [](const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    return {{QStringLiteral("run_id"), run.id},
            {QStringLiteral("device_id"), orNull(run.deviceId)},
            {QStringLiteral("device_text"), run.deviceText},
            {QStringLiteral("procedure_name"), run.procedureName},
            {QStringLiteral("procedure_digest"), run.procedureDigest},
            {QStringLiteral("standards"), standards},
            {QStringLiteral("started"), ResultsDatabase::timeText(run.started)},
            {QStringLiteral("ended"), orNull(ResultsDatabase::timeText(run.ended))},
            {QStringLiteral("state"), run.state},
            {QStringLiteral("verdict"), run.verdict},
            {QStringLiteral("technician"), run.technician},
            {QStringLiteral("station"), run.station},
            {QStringLiteral("software_version"), run.softwareVersion},
            {QStringLiteral("tester_type"), run.testerType},
            {QStringLiteral("tester_serial"), run.testerSerial},
            {QStringLiteral("firmware"), run.firmware},
            {QStringLiteral("lead_calibration"), run.leadCalibration},
            {QStringLiteral("results_file"), run.resultsFile}};
}

// Unlike the CSV row, this keeps limits and warnings as arrays and numbers as numbers. A bound
// that is not set becomes null, so it can be told from a bound of 0.
QJsonObject readingObject(const Reading& reading)
{
    QJsonArray limits;
    for (const Reading::Limit& limit : reading.limits)
        limits.append(QJsonObject{{QStringLiteral("standard"), limit.standard},
                                  {QStringLiteral("low"), limit.low ? QJsonValue(*limit.low) : QJsonValue()},
                                  {QStringLiteral("high"), limit.high ? QJsonValue(*limit.high) : QJsonValue()},
                                  {QStringLiteral("unit"), limit.unit}});
    return {{QStringLiteral("element_path"), reading.elementPath}, {QStringLiteral("test_id"), reading.testId},
            {QStringLiteral("lead"), reading.lead},               {QStringLiteral("name"), reading.name},
            {QStringLiteral("value"), reading.value},             {QStringLiteral("unit"), reading.unit},
            {QStringLiteral("limits"), limits},                   {QStringLiteral("status"), reading.status},
            {QStringLiteral("outcome"), reading.outcome},         {QStringLiteral("cause"), reading.cause},
            {QStringLiteral("method"), reading.method},           {QStringLiteral("warnings"), QJsonArray::fromStringList(reading.warnings)}};
}

// Without the option the result is an invalid time, which forEachReading takes as "from the first
// run on".
QDateTime sinceOf(const CommandLine& line)
{
    const std::optional<QString> text = line.value(QStringLiteral("--since"));
    if (!text) return {};
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    // A day starts at midnight UTC, not at the station's midnight, because the stored start times
    // it is compared with are UTC: 2026-01-31 gives 2026-01-31T00:00:00.000Z.
    if (date.isValid()) return QDateTime(date, QTime(0, 0), Qt::UTC);
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid()) line.wrongUsage(QStringLiteral("--since \"%1\" is no date (2026-01-31) or time (2026-01-31T08:00:00Z)").arg(text->left(40)));
    return time.toUTC();
}

int exportResults(const QStringList& arguments, QTextStream& output)
{
    const CommandLine line(QStringLiteral("results"), arguments,
                           {QStringLiteral("--database"), QStringLiteral("--since"), QStringLiteral("--csv"), QStringLiteral("--json")}, {});
    line.expectPositional(1, QString());
    const std::optional<QString> csvFile = line.value(QStringLiteral("--csv"));
    const std::optional<QString> jsonFile = line.value(QStringLiteral("--json"));
    // The two are equal when both options are given and when neither is, so one test refuses both
    // cases.
    if (csvFile.has_value() == jsonFile.has_value()) line.wrongUsage(QStringLiteral("give one of --csv FILE and --json FILE"));
    // Read before the database is opened, since opening one can create its file or change its
    // schema.
    const QDateTime since = sinceOf(line);
    ResultsDatabase database(DatabaseAddress::chosen(line.value(QStringLiteral("--database")).value_or(QString())));
    QByteArray bytes;
    qsizetype readings = 0;
    if (csvFile) {
        // Written before any row is visited, so an export without readings still holds the header.
        bytes = CsvText::row(exportColumns()).toUtf8();
        database.forEachReading(since, [&](const RunRecord& run, const Reading& reading) {
            bytes += CsvText::row(csvRow(run, reading)).toUtf8();
            ++readings;
        });
    } else {
        QJsonArray runs;
        // The run being gathered and its readings so far; an empty object means that no run has
        // been met yet.
        QJsonObject current;
        QJsonArray currentReadings;
        // Moves the gathered run into the array. It does nothing before the first run, and it need
        // not empty `current`, because the caller replaces that or is finished.
        const auto close = [&] {
            if (current.isEmpty()) return;
            current.insert(QStringLiteral("readings"), currentReadings);
            runs.append(current);
            currentReadings = QJsonArray();
        };
        database.forEachReading(since, [&](const RunRecord& run, const Reading& reading) {
            // Relies on forEachReading giving a run's readings one after another. For readings of
            // runs A, A, B the first opens A, the third closes A with two readings and opens B. A
            // run without readings is never visited and so is not in the export.
            if (current.value(QStringLiteral("run_id")).toString() != run.id) {
                close();
                current = runObject(run);
            }
            currentReadings.append(readingObject(reading));
            ++readings;
        });
        // No later run follows to close the last one, so it is closed here.
        close();
        bytes = QJsonDocument(QJsonObject{{QStringLiteral("schema"), kExportSchema},
                                          {QStringLiteral("exported"), ResultsDatabase::timeText(QDateTime::currentDateTimeUtc())},
                                          {QStringLiteral("runs"), runs}})
                    .toJson(QJsonDocument::Indented);
    }
    // The check of the options leaves exactly one of the two set, so the file dereferenced here
    // has a value.
    const QString file = csvFile ? *csvFile : *jsonFile;
    // The count line is left out here, because it would end up within the exported data on the
    // same stream.
    if (file == u"-") {
        output << QString::fromUtf8(bytes);
        return 0;
    }
    DurableFile::writeOrThrow(file, bytes);
    output << "exported " << readings << " readings to " << file << '\n';
    return 0;
}

// Takes its counts from RunHistory::sync; what is left to do here is to make sure that the target
// is a server and to word the result.
int syncResults(const QStringList& arguments, QTextStream& output)
{
    const CommandLine line(QStringLiteral("results"), arguments, {QStringLiteral("--database")}, {});
    line.expectPositional(1, QString());
    const DatabaseAddress address = DatabaseAddress::chosen(line.value(QStringLiteral("--database")).value_or(QString()));
    // Checked before the database is opened: a file database given by mistake is neither created
    // nor migrated.
    if (address.kind() != DatabaseAddress::Kind::Server)
        refuse(QStringLiteral("the results database %1 is no server: there is nothing to send (VELMO_RESULTS_DB or --database names a server)")
                   .arg(address.shown()));
    // An unreachable server fails in this constructor, before sync is called.
    ResultsDatabase server(address);
    const RunHistory::SyncCount count = RunHistory::sync(server);
    output << "sent " << count.runs << (count.runs == 1 ? " run" : " runs") << " (" << count.readings << " readings) to "
           << address.shown();
    // Runs that are not sent are mentioned so that a count of 0 sent is not taken for an empty
    // spool.
    if (count.waiting > 0) output << "; " << count.waiting << " still going on stay in the spool";
    output << '\n';
    return 0;
}

// Every path returns a subcommand's exit code or ends in refuse, which does not return; hence no
// return stands at the end.
int dispatchResults(const QStringList& arguments, QTextStream& output)
{
    // value(0) gives an empty text for an empty list, where at(0) would be out of range; the
    // refusal below tells that case from an unknown word.
    const QString command = arguments.value(0);
    if (command == u"export") return exportResults(arguments, output);
    if (command == u"sync") return syncResults(arguments, output);
    refuse(command.isEmpty() ? QStringLiteral("no command given (velmo results --help tells the usage)")
                             : QStringLiteral("unknown command \"%1\" (velmo results --help tells the usage)").arg(command.left(80)));
}

} // namespace

// Parsing of the options happens inside the callable too, so that what refuse and fail throw there
// arises within guarded.
int ResultsCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return CommandLine::guarded("results", output, error, [&] { return dispatchResults(arguments, output); });
}

QString ResultsCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo results export [--since DATE] (--csv FILE | --json FILE) [--database URL]\n"
        "       velmo results sync [--database URL]\n"
        "export writes every reading of the runs started on or after DATE (2026-01-31, or a time such as\n"
        "2026-01-31T08:00:00Z) with its run, in the open schema of docs/results-schema.md (\"-\":\n"
        "standard output). sync sends the runs stored in the spool while the server could not be\n"
        "reached to the server ($VELMO_RESULTS_DB or --database), each exactly once.");
}

} // namespace workbench::history
