/*
 * Prints a device's runs with their readings compared to the previous and the reference run.
 * showHistory checks the options, reads the trend settings, opens the database and stores a new
 * reference if one is given. It then has Trend::of combine the runs, the reference and the
 * settings into TrendRuns. One of three printers writes these as text, CSV or JSON without
 * computing any comparison itself. An absent number stays an empty optional until it is printed,
 * so it is not mistaken for zero.
 */
#include "workbench/history/HistoryCommand.h"

#include "workbench/history/CommandLine.h"
#include "workbench/history/CsvText.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/history/Trend.h"
#include "workbench/services/files/InstallLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace workbench::history {

namespace {

// An absent value becomes an empty string, which leaves an empty CSV cell rather than a 0.
QString optionalText(const std::optional<double>& value) { return value ? Trend::numberText(*value) : QString(); }

// Adds "+" to a positive change, so that a rise stands out in the text form. Zero and negative
// values stay as numberText writes them.
QString signedText(const std::optional<double>& value)
{
    if (!value) return QString();
    return (*value > 0 ? QStringLiteral("+") : QString()) + Trend::numberText(*value);
}

// " (+12.5)" after a value the change is of; nothing without a change.
QString changeText(const std::optional<double>& change)
{
    return change ? QStringLiteral(" (%1)").arg(signedText(change)) : QString();
}

// A default QJsonValue is null, so the key remains in the object and a reader can tell "no value"
// from 0.
QJsonValue jsonNumber(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

// The outcome text of a reading takes precedence; the number in status is used when there is none.
// It is an index into kNames, so their order matters: 2 gives "failed". A number outside the list,
// such as 7, is printed as "7" instead of failing.
QString statusOf(const Reading& reading)
{
    if (!reading.outcome.isEmpty()) return reading.outcome;
    static const QStringList kNames{QStringLiteral("not run"), QStringLiteral("passed"), QStringLiteral("failed"),
                                    QStringLiteral("not applicable"), QStringLiteral("aborted")};
    return kNames.value(reading.status, QString::number(reading.status));
}

QString runLine(const TrendRun& run)
{
    // The four texts are passed to one arg call, which replaces all places at once; in a chain of
    // calls a "%2" inside an id would be taken for a place.
    QString line = QStringLiteral("run %1  started %2  %3  %4").arg(run.run.id, ResultsDatabase::timeText(run.run.started), run.run.state,
                                                                   run.run.verdict.isEmpty() ? QStringLiteral("no verdict") : run.run.verdict);
    if (!run.run.technician.isEmpty()) line += QStringLiteral("  by ") + run.run.technician;
    // The join leaves a blank at the end when the serial number is empty, and trimmed removes it;
    // it applies to the joined part, not to the leading "  with ". A serial number without a
    // tester type is not shown.
    if (!run.run.testerType.isEmpty()) line += QStringLiteral("  with ") + QStringList{run.run.testerType, run.run.testerSerial}.join(u' ').trimmed();
    if (run.isReference) line += QStringLiteral("  (reference)");
    return line;
}

// The form for people: one line per run, its warnings, then an indented line per reading with the
// reading's own warnings below it.
void printText(const QString& id, const QString& referenceId, const std::vector<TrendRun>& runs, QTextStream& output)
{
    output << "device " << id << ": " << runs.size() << (runs.size() == 1 ? " run" : " runs") << ", reference "
           << (referenceId.isEmpty() ? QStringLiteral("none (no complete run)") : referenceId) << '\n';
    for (const TrendRun& run : runs) {
        output << runLine(run) << '\n';
        for (const QString& warning : run.warnings) output << "  warning: " << warning << '\n';
        for (const TrendReading& row : run.readings) {
            const Reading& reading = row.reading;
            // A test id of 0 counts as none and is shown as a dash. With an empty value the unit
            // is dropped too, so no unit stands alone.
            output << "  " << (reading.testId ? QString::number(reading.testId) : QStringLiteral("-")) << '\t' << reading.name << '\t'
                   << (reading.value.isEmpty() ? QStringLiteral("-") : reading.value + u' ' + reading.unit) << '\t' << statusOf(reading);
            // A change only where this run has a value to compare.
            if (row.previous) output << "\tprevious " << optionalText(row.previous) << changeText(row.changeFromPrevious);
            // Either column can be missing, so each number is preceded by its label rather than
            // identified by its position.
            if (row.reference) output << "\treference " << optionalText(row.reference) << changeText(row.changeFromReference);
            output << '\n';
            for (const QString& warning : row.warnings) output << "    warning: " << warning << '\n';
        }
    }
}

// Writes a flat table in which the run's id, start, verdict and technician are repeated for each
// reading.
void printCsv(const std::vector<TrendRun>& runs, QTextStream& output)
{
    output << CsvText::row({QStringLiteral("run_id"), QStringLiteral("started"), QStringLiteral("verdict"), QStringLiteral("technician"),
                            QStringLiteral("test_id"), QStringLiteral("element"), QStringLiteral("value"), QStringLiteral("unit"),
                            QStringLiteral("status"), QStringLiteral("previous"), QStringLiteral("reference"), QStringLiteral("change"),
                            QStringLiteral("warnings")});
    // A run without readings adds no row. The change column is the one from the reference and has
    // no "+", unlike the text form. The warnings are those of the reading, joined by "; " to fit
    // one cell. The order of the cells has to match the header row above.
    for (const TrendRun& run : runs)
        for (const TrendReading& row : run.readings)
            output << CsvText::row({run.run.id, ResultsDatabase::timeText(run.run.started), run.run.verdict, run.run.technician,
                                    row.reading.testId ? QString::number(row.reading.testId) : QString(), row.reading.name,
                                    row.reading.value, row.reading.unit, statusOf(row.reading), optionalText(row.previous),
                                    optionalText(row.reference), optionalText(row.changeFromReference),
                                    row.warnings.join(QStringLiteral("; "))});
}

// Builds the whole document in memory and writes it once, so an empty list of runs still gives a
// complete object with an empty "runs" array.
void printJson(const QString& id, const QString& referenceId, const std::vector<TrendRun>& runs, QTextStream& output)
{
    QJsonArray runArray;
    for (const TrendRun& run : runs) {
        QJsonArray readings;
        // The reading's own value is written as its stored text, while previous, reference and the
        // changes are numbers or null. A test id of 0 stays 0 here. QJsonObject sorts its keys, so
        // the order of these lines does not show in the output.
        for (const TrendReading& row : run.readings)
            readings.append(QJsonObject{{QStringLiteral("element_path"), row.reading.elementPath},
                                        {QStringLiteral("test_id"), row.reading.testId},
                                        {QStringLiteral("lead"), row.reading.lead},
                                        {QStringLiteral("name"), row.reading.name},
                                        {QStringLiteral("value"), row.reading.value},
                                        {QStringLiteral("unit"), row.reading.unit},
                                        {QStringLiteral("status"), statusOf(row.reading)},
                                        {QStringLiteral("cause"), row.reading.cause},
                                        {QStringLiteral("previous"), jsonNumber(row.previous)},
                                        {QStringLiteral("reference"), jsonNumber(row.reference)},
                                        {QStringLiteral("change_from_previous"), jsonNumber(row.changeFromPrevious)},
                                        {QStringLiteral("change_from_reference"), jsonNumber(row.changeFromReference)},
                                        {QStringLiteral("warnings"), QJsonArray::fromStringList(row.warnings)}});
        // "reference" is a boolean here, telling whether this run is the reference; inside a
        // reading the same key holds the reference value.
        runArray.append(QJsonObject{{QStringLiteral("run_id"), run.run.id},
                                    {QStringLiteral("started"), ResultsDatabase::timeText(run.run.started)},
                                    {QStringLiteral("ended"), ResultsDatabase::timeText(run.run.ended)},
                                    {QStringLiteral("state"), run.run.state},
                                    {QStringLiteral("verdict"), run.run.verdict},
                                    {QStringLiteral("technician"), run.run.technician},
                                    {QStringLiteral("station"), run.run.station},
                                    {QStringLiteral("tester_type"), run.run.testerType},
                                    {QStringLiteral("tester_serial"), run.run.testerSerial},
                                    {QStringLiteral("lead_calibration"), run.run.leadCalibration},
                                    {QStringLiteral("reference"), run.isReference},
                                    {QStringLiteral("warnings"), QJsonArray::fromStringList(run.warnings)},
                                    {QStringLiteral("readings"), readings}});
    }
    // Without a reference run the key is kept with null, not with an empty string.
    const QJsonObject document{{QStringLiteral("device"), id},
                               {QStringLiteral("reference_run"), referenceId.isEmpty() ? QJsonValue() : QJsonValue(referenceId)},
                               {QStringLiteral("runs"), runArray}};
    // toJson returns UTF-8 bytes; they are decoded because the output is a text stream, which does
    // its own encoding.
    output << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

int showHistory(const QStringList& arguments, QTextStream& output)
{
    const CommandLine line(QStringLiteral("history"), arguments,
                           {QStringLiteral("--database"), QStringLiteral("--reference"), QStringLiteral("--standards")},
                           {QStringLiteral("--csv"), QStringLiteral("--json")});
    // The arguments hold no subcommand word, so the device's id is the first positional, at index
    // 0.
    line.expectPositional(1, QStringLiteral("the device's id"));
    if (line.flag(QStringLiteral("--csv")) && line.flag(QStringLiteral("--json"))) line.wrongUsage(QStringLiteral("--csv and --json exclude each other"));
    const QString& id = line.positional()[0];
    // Read before the database is touched, so if this throws, a --reference on the same command
    // line has not been stored.
    const TrendSettings settings = TrendSettings::read(line.value(QStringLiteral("--standards")).value_or(InstallLayout::dataPath(u"standards.xml")));
    ResultsDatabase database(DatabaseAddress::chosen(line.value(QStringLiteral("--database")).value_or(QString())));
    // Comes before setReference and the queries, so that an unknown id gets this message instead
    // of an empty history.
    if (!database.device(id)) refuse(QStringLiteral("there is no device \"%1\" (velmo device add makes it)").arg(id.left(80)));
    // Stored before referenceRunOf is asked, so the output of this very call already compares with
    // the new reference. The choice remains for later calls without the option.
    if (const std::optional<QString> reference = line.value(QStringLiteral("--reference"))) database.setReference(id, *reference);
    const QString referenceId = database.referenceRunOf(id);
    // The same referenceId goes to Trend::of and to the printers, so the heading and the
    // comparisons speak of one run.
    const std::vector<TrendRun> runs = Trend::of(database.runsOf(id), referenceId, settings);
    if (line.flag(QStringLiteral("--csv"))) printCsv(runs, output);
    else if (line.flag(QStringLiteral("--json"))) printJson(id, referenceId, runs, output);
    else printText(id, referenceId, runs, output);
    return 0;
}

} // namespace

int HistoryCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    // Nothing in showHistory catches a HistoryError; it leaves through the lambda and is left to
    // guarded, which also supplies the returned exit code.
    return CommandLine::guarded("history", output, error, [&] { return showHistory(arguments, output); });
}

// The CSV column names are repeated from printCsv and have to be changed together with it. The
// percentages and the 10 uA are plain text here; the thresholds applied come from the settings
// that showHistory reads.
QString HistoryCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo history ID [--csv | --json] [--reference RUN] [--standards FILE] [--database URL]\n"
        "The runs of the device ID, newest first, each with its verdict and, for every reading, the value,\n"
        "the previous value and the reference value of the same test and lead, the change against each\n"
        "and the warnings: a value above 90 % of its high limit (below 110 % of its low limit), a\n"
        "leakage current changed from the reference by more than 50 % or 10 uA, whichever is larger, and\n"
        "a tester, lead calibration or method that differs from the reference's. Warnings never change a\n"
        "verdict; the standards file sets their thresholds (--standards, else the shipped one).\n"
        "The reference is the device's first complete run, unless --reference RUN makes another of its\n"
        "runs the reference (kept). --csv: one row per reading with the columns run_id, started,\n"
        "verdict, technician, test_id, element, value, unit, status, previous, reference, change (the\n"
        "value less the reference value), warnings. --json: the runs with every field.");
}

} // namespace workbench::history
