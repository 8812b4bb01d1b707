/*
 * Writes the stored history of one device to a PDF or HTML file when --report is among the
 * arguments, and passes any other call on unchanged. The arguments are checked in full before the
 * database is opened; then the device, its runs and its reference run are read, made into a report
 * and written. Failures of the database are turned into command failures, so that guardedCommand
 * has one way to end the command.
 */
#include "workbench/app_support/HistoryReportCommand.h"

#include "workbench/app_support/CommandFailure.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryCommand.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/run/HistoryReport.h"
#include "workbench/services/files/DurableFile.h"

#include <QGuiApplication>

#include <optional>

namespace workbench {

namespace {

int writeHistoryReport(const QStringList& arguments)
{
    QString id;
    std::optional<QString> file;
    std::optional<QString> database;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        // An option given twice, or as the last argument without a value, falls through to the
        // usage failure. The value is taken unseen: in "--report --database" the file is
        // "--database", which the check of the ending then refuses.
        if (argument == u"--report" && hasValue && !file) file = arguments[++index];
        else if (argument == u"--database" && hasValue && !database) database = arguments[++index];
        else if (!argument.startsWith(u'-') && id.isEmpty()) id = argument;
        else failWith(HistoryReportCommand::usage, HistoryReportCommand::usageText());
    }
    const bool pdf = file && file->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const bool html = file && (file->endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) || file->endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive));
    if (id.isEmpty() || !(pdf || html)) failWith(HistoryReportCommand::usage, HistoryReportCommand::usageText());
    // The cast gives null when only a QCoreApplication, or none, exists. HTML is written without
    // this condition.
    if (pdf && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        failWith(HistoryReportCommand::failure, QStringLiteral("PDF output needs the graphical application"));
    try {
        history::ResultsDatabase history(history::DatabaseAddress::chosen(database.value_or(QString())));
        const std::optional<history::DeviceRecord> device = history.device(id);
        // This failure is no HistoryError, so it passes the handler below and reaches
        // guardedCommand with its own code and text.
        if (!device) failWith(HistoryReportCommand::usage, QStringLiteral("there is no device \"%1\" (velmo device add makes it)").arg(excerpt(id)));
        const HistoryReport report(TestingBody::read(), *device, history::Trend::of(history.runsOf(id), history.referenceRunOf(id), {}));
        QString problem;
        if (!DurableFile::write(*file, pdf ? report.toPdf() : report.toHtml().toUtf8(), problem)) failWith(HistoryReportCommand::failure, problem);
    } catch (const history::HistoryError& failure) {
        failWith(failure.code(), failure.message());
    }
    return HistoryReportCommand::success;
}

} // namespace

int HistoryReportCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    // The option is looked for at any position, so "--report x.pdf ID" comes here as well.
    if (!arguments.contains(QStringLiteral("--report"))) return history::HistoryCommand::run(arguments, output, error);
    return guardedCommand<HistoryReportCommand>("history", usageText(), output, error, [&] { return writeHistoryReport(arguments); });
}

QString HistoryReportCommand::usageText()
{
    return history::HistoryCommand::usageText() +
           QStringLiteral("\n       velmo history ID --report FILE.pdf|FILE.html [--database URL]\n"
                          "writes the device's record, its runs and the trend chart of each measured test over them.");
}

} // namespace workbench
