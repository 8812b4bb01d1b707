/*
 * Writes test records and saved reports as HTML or PDF files, or a saved report as plain text.
 * dispatchReport sends "render" to renderSaved, which looks at the file's root element to tell a
 * results file from a saved report; other calls are parsed by reprintOptions and go to reprintRun
 * or reprintDevice. Those two read runs from the results history, add the detail tables from each
 * run's results file and pass the records to writeRecords. Failures leave through failWith, which
 * must not return, as the code after it relies on the checked condition.
 */
#include "workbench/app_support/ReportCommand.h"

#include "workbench/app_support/CommandFailure.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/run/RecordReport.h"
#include "workbench/run/RecordSource.h"
#include "workbench/run/RunStandards.h"
#include "workbench/run/StoredResults.h"
#include "workbench/services/files/DurableFile.h"
#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportRenderer.h"

#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace workbench {

namespace {

// Where a drawn document goes and in which of the two file formats; pdf false means HTML. Plain
// text does not use it.
struct Output {
    bool pdf = false;
    QString path;
};

// A plain QCoreApplication, or no application at all, makes the cast null. Callers ask before they
// load or draw the document, so the refusal comes before any output is written.
void needsGraphics(const Output& output)
{
    if (output.pdf && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        failWith(ReportCommand::failure, QStringLiteral("PDF output needs the graphical application"));
}

void write(const Output& output, const QByteArray& bytes)
{
    QString problem;
    if (!DurableFile::write(output.path, bytes, problem)) failWith(ReportCommand::failure, problem);
}

// All records go into one document, in the order of the vector.
void writeRecords(const Output& output, const std::vector<RecordReport>& reports)
{
    write(output, output.pdf ? RecordReport::toPdf(reports) : RecordReport::toHtml(reports).toUtf8());
}

// Without --database the address is chosen from an empty string, which leaves the choice to
// DatabaseAddress. Only errors of opening are turned into a command failure here, with their own
// exit code; those of later queries pass through unchanged.
history::ResultsDatabase openedHistory(const std::optional<QString>& database)
{
    try {
        return history::ResultsDatabase(history::DatabaseAddress::chosen(database.value_or(QString())));
    } catch (const history::HistoryError& failure) {
        failWith(failure.code(), failure.message());
    }
}

// The elements' tables of a stored run, printed again from its results file while it is there.
QString detailsOf(const QString& resultsFile)
{
    if (resultsFile.isEmpty() || !QFileInfo(resultsFile).isFile()) return QString();
    QString problem;
    // The problem text is dropped: a results file that is gone or unreadable costs the record its
    // tables, not the whole printout.
    const std::optional<StoredResults::Run> stored = StoredResults::read(resultsFile, RunStandards::defaultFile(), problem);
    return stored ? stored->details : QString();
}

// Works on a copy, because the record found is const and its details have to be replaced before it
// is moved into the report.
RecordReport storedReport(const TestRecord& found, const QString& resultsFile)
{
    TestRecord record = found;
    record.details = detailsOf(resultsFile);
    return RecordReport(std::move(record));
}

// Gives an empty path when the history does not hold the run, which detailsOf takes as "no
// tables".
QString resultsFileOf(history::ResultsDatabase& database, const QString& runId)
{
    const std::optional<history::StoredRun> run = database.run(runId);
    return run ? run->run.resultsFile : QString();
}

int reprintRun(const QString& runId, const std::optional<QString>& database, const Output& output)
{
    history::ResultsDatabase history = openedHistory(database);
    const TestingBody body = TestingBody::read();
    const std::optional<TestRecord> record = RecordSource::stored(history, runId, body);
    if (!record) failWith(ReportCommand::failure, QStringLiteral("the results history %1 holds no run %2").arg(history.address().shown(), excerpt(runId)));
    writeRecords(output, {storedReport(*record, resultsFileOf(history, runId))});
    return ReportCommand::success;
}

int reprintDevice(const QString& deviceId, const std::optional<QString>& since, const std::optional<QString>& database,
                  const Output& output)
{
    // Stays null without --since.
    QDateTime from;
    if (since) {
        // A date that does not exist, such as 2023-02-30, is invalid here and ends as a usage
        // error, before the history is opened.
        const QDate date = QDate::fromString(*since, Qt::ISODate);
        if (!date.isValid()) failWith(ReportCommand::usage, QStringLiteral("the date \"%1\" of --since is no date YYYY-MM-DD").arg(excerpt(*since)));
        // The first moment of that day in local time, so runs of the day itself are included.
        from = date.startOfDay();
    }
    history::ResultsDatabase history = openedHistory(database);
    // Asked separately so that an unknown device and a known device without runs get different
    // messages.
    if (!history.device(deviceId)) failWith(ReportCommand::failure, QStringLiteral("the register holds no device %1").arg(excerpt(deviceId)));
    std::vector<RecordReport> reports;
    for (const TestRecord& record : RecordSource::storedOfDevice(history, deviceId, from, TestingBody::read()))
        reports.push_back(storedReport(record, resultsFileOf(history, record.runId)));
    // Fails rather than writing a document without records.
    if (reports.empty()) failWith(ReportCommand::failure, QStringLiteral("the device %1 has no run to print%2").arg(excerpt(deviceId), since ? QStringLiteral(" since ") + *since : QString()));
    writeRecords(output, reports);
    return ReportCommand::success;
}

// A results file as its record: from the history when it holds the run (with its trend), else
// from the file alone.
int renderResults(const QString& path, const std::optional<QString>& database, const Output& output)
{
    QString problem;
    // The file is read whatever the history holds, because it supplies the run's id and the detail
    // tables.
    const std::optional<StoredResults::Run> stored = StoredResults::read(path, RunStandards::defaultFile(), problem);
    if (!stored) failWith(ReportCommand::failure, problem);
    std::optional<TestRecord> record;
    // The history counts as there when it is named, when the default embedded file exists or when
    // VELMO_RESULTS_DB is not empty. Otherwise it is not opened at all and the file alone has to
    // do.
    const bool historyThere = database || QFileInfo::exists(history::DatabaseAddress::defaultEmbeddedPath()) ||
                              !qEnvironmentVariableIsEmpty("VELMO_RESULTS_DB");
    // A run without an id cannot be looked up. A history that is there but cannot be opened ends
    // the command; only a run it does not hold falls back to the file.
    if (historyThere && !stored->record.info.id.isEmpty()) {
        history::ResultsDatabase history = openedHistory(database);
        record = RecordSource::stored(history, stored->record.info.id, TestingBody::read());
    }
    if (!record) record = RecordSource::ofRun(stored->record, TestingBody::read());
    // Both sources get their tables from the file read above, so detailsOf is not needed and the
    // file is not read twice.
    record->details = stored->details;
    writeRecords(output, {RecordReport(std::move(*record))});
    return ReportCommand::success;
}

// A results file is a procedure with results: its root is <Procedure>, where a saved report's is
// <Report>.
bool isResultsFile(const QString& path)
{
    // A file that cannot be opened or is not XML gives false, and renderSaved then leaves it to
    // ReportDocument::load to report the problem. Nothing past the root's start tag has to be
    // parsed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader reader(&file);
    return reader.readNextStartElement() && reader.name() == u"Procedure";
}

int renderSaved(const QStringList& arguments, QTextStream& textOutput)
{
    // arguments[0] is "render" itself, so FILE is at 1, the format at 2 and OUT at 3: three
    // entries for --text, four for --html or --pdf.
    const bool toText = arguments.size() == 3 && arguments[2] == u"--text";
    const bool toFile = arguments.size() == 4 && (arguments[2] == u"--html" || arguments[2] == u"--pdf");
    if (!(toText || toFile)) failWith(ReportCommand::usage, ReportCommand::usageText());
    // Only the file formats take this way. With --text a results file goes on to
    // ReportDocument::load like any other file.
    if (toFile && isResultsFile(arguments[1])) {
        const Output output{arguments[2] == u"--pdf", arguments[3]};
        needsGraphics(output);
        return renderResults(arguments[1], std::nullopt, output);
    }
    QString problem;
    const auto report = ReportDocument::load(arguments[1], problem);
    if (!report) failWith(ReportCommand::failure, problem);
    if (toText) {
        textOutput << ReportRenderer::toText(*report);
        textOutput.flush();
        return ReportCommand::success;
    }
    const Output output{arguments[2] == u"--pdf", arguments[3]};
    needsGraphics(output);
    write(output, output.pdf ? ReportRenderer::toPdf(*report) : ReportRenderer::toHtml(*report).toUtf8());
    return ReportCommand::success;
}

// The options of --run and --device, each once.
struct Reprint {
    // Being optional tells an option that was given, even with an empty value, from one that was
    // not.
    std::optional<QString> run;
    std::optional<QString> device;
    std::optional<QString> since;
    std::optional<QString> database;
    std::optional<Output> output;
};

// Takes the arguments in pairs of option and value, in any order, then checks the combination.
Reprint reprintOptions(const QStringList& arguments)
{
    Reprint reprint;
    for (qsizetype index = 0; index < arguments.size(); index += 2) {
        const QString& option = arguments[index];
        // An option at the end has no value: of "--run 17 --pdf", index 2 would need an entry at
        // 3.
        if (index + 1 >= arguments.size()) failWith(ReportCommand::usage, ReportCommand::usageText());
        const QString& value = arguments[index + 1];
        // Points at the field the option fills, so that one test below catches a repeated option
        // for all four. Null leaves --pdf, --html and unknown options.
        std::optional<QString>* slot = option == u"--run"        ? &reprint.run
                                       : option == u"--device"   ? &reprint.device
                                       : option == u"--since"    ? &reprint.since
                                       : option == u"--database" ? &reprint.database
                                                                 : nullptr;
        if (slot) {
            if (*slot) failWith(ReportCommand::usage, ReportCommand::usageText());
            *slot = value;
        } else if ((option == u"--pdf" || option == u"--html") && !reprint.output) {
            // --pdf and --html share this field, so a second output of either kind falls through
            // to the usage error.
            reprint.output = Output{option == u"--pdf", value};
        } else {
            failWith(ReportCommand::usage, ReportCommand::usageText());
        }
    }
    // Exactly one of --run and --device must be given: with both the comparison is true == true,
    // with neither false == false, and each is refused. --since makes sense only for a device's
    // runs.
    if (!reprint.output || reprint.run.has_value() == reprint.device.has_value() || (reprint.since && !reprint.device))
        failWith(ReportCommand::usage, ReportCommand::usageText());
    return reprint;
}

int dispatchReport(const QStringList& arguments, QTextStream& output)
{
    if (arguments.value(0) == u"render") return renderSaved(arguments, output);
    // An empty command line ends here too, since value(0) is then an empty string.
    if (!arguments.value(0).startsWith(QStringLiteral("--"))) failWith(ReportCommand::usage, ReportCommand::usageText());
    const Reprint reprint = reprintOptions(arguments);
    // output can be dereferenced because reprintOptions does not return without one; the same
    // holds for device below when run is absent.
    needsGraphics(*reprint.output);
    if (reprint.run) return reprintRun(*reprint.run, reprint.database, *reprint.output);
    return reprintDevice(*reprint.device, reprint.since, reprint.database, *reprint.output);
}

} // namespace

QString ReportCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo report render FILE --html OUT | --pdf OUT | --text\n"
        "       velmo report --run RUN-ID --html OUT | --pdf OUT [--database URL]\n"
        "       velmo report --device ID [--since YYYY-MM-DD] --html OUT | --pdf OUT [--database URL]\n"
        "render draws a saved report, or a run's results file as its test record. --run prints the test\n"
        "record of a run of the results history as the run printed it; --device prints the records of\n"
        "the device's runs (those started on or after --since) into one file.");
}

int ReportCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<ReportCommand>("report", usageText(), output, error, [&] { return dispatchReport(arguments, output); });
}

} // namespace workbench
