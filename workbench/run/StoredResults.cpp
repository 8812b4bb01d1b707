/*
 * Rebuilds a finished run from its results file in two passes over it: a stream reader takes the
 * attributes of the "Run" element, then Procedure::load reads the elements. The run's standards
 * are looked up by the names it stored, and each element is turned into judged rows and report
 * tables. The summary is then computed from those rows, with the stored state added. A step that
 * yields nothing ends the read, and its message stays in `problem`.
 */
#include "workbench/run/StoredResults.h"

#include "workbench/framework/TestSetup.h"
#include "workbench/run/Procedure.h"
#include "workbench/run/ReportContents.h"
#include "workbench/run/RunStandards.h"

#include <QFile>
#include <QXmlStreamReader>

namespace workbench {

namespace {

// The attributes of the "Run" element of a results file; nothing when it is no results file.
std::optional<QXmlStreamAttributes> runAttributesOf(const QString& path, QString& problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("the results file %1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != u"Procedure") {
        problem = QStringLiteral("%1 is no results file: its root element is <%2>, not <Procedure>").arg(path, reader.name().toString());
        return std::nullopt;
    }
    // Looks at the direct children of the root and skips each other child whole, so a "Run" nested
    // deeper does not count. Reading stops at the first match; what follows it is left to
    // Procedure::load.
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Run") return reader.attributes();
        reader.skipCurrentElement();
    }
    problem = QStringLiteral("%1 is a procedure without results: it holds no <Run>").arg(path);
    return std::nullopt;
}

// A missing attribute reads as empty text, which gives an invalid QDateTime, not an error.
QDateTime timeOf(const QXmlStreamAttributes& attributes, const char* name)
{
    return QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODate);
}

RunInfo infoOf(const QXmlStreamAttributes& attributes)
{
    const auto text = [&](const char* name) { return attributes.value(QLatin1String(name)).toString(); };
    // Lists are stored joined by "; ", so "A; B" gives two entries. Splitting an empty text would
    // give one empty name, hence the separate case. Empty entries between separators are kept,
    // because standards and editions are matched by index later.
    const auto list = [&](const char* name) {
        const QString joined = text(name);
        return joined.isEmpty() ? QStringList() : joined.split(QStringLiteral("; "));
    };
    RunInfo info;
    info.id = text("Id");
    info.device.identification = text("Device");
    info.standards = list("Standards");
    info.editions = list("Editions");
    info.operatorMode = text("Operator");
    info.technician = text("Technician");
    info.station = text("Station");
    info.started = timeOf(attributes, "Started");
    info.finished = timeOf(attributes, "Finished");
    info.state = text("State");
    info.testerType = text("TesterType");
    info.serialNumber = text("SerialNumber");
    info.firmware = text("Firmware");
    info.calibration = text("Calibration");
    return info;
}

} // namespace

// The reason for a failure is dropped here: a file that cannot be read and a "Run" without an "Id"
// both give an empty text.
QString StoredResults::runIdOf(const QString& path)
{
    QString problem;
    const std::optional<QXmlStreamAttributes> attributes = runAttributesOf(path, problem);
    return attributes ? attributes->value(QLatin1String("Id")).toString() : QString();
}

std::optional<StoredResults::Run> StoredResults::read(const QString& path, const QString& standardsFile, QString& problem)
{
    // The cheap look at the "Run" element comes first, so a plain procedure is turned down before
    // its elements are loaded.
    const std::optional<QXmlStreamAttributes> attributes = runAttributesOf(path, problem);
    if (!attributes) return std::nullopt;
    Run run;
    run.record.info = infoOf(*attributes);
    run.record.info.procedureFile = path;
    const std::optional<Procedure> procedure = Procedure::load(path, problem);
    if (!procedure) return std::nullopt;
    run.record.info.procedure = procedure->name();
    const auto available = RunStandards::readFile(standardsFile, problem);
    // Without a readable standards file nothing is chosen, so one test of `chosen` covers both
    // failures.
    const auto chosen = available ? RunStandards::choose(*available, run.record.info.standards, problem) : std::nullopt;
    if (!chosen) return std::nullopt;
    const ComPtr<StandardCollection> selected = RunStandards::collection(*chosen);
    const ComPtr<TestSetup> setup = make<TestSetup>();
    setup->selectStandards(selected);
    int number = 1;
    ResultRow::Run performed;
    performed.performed = true;
    for (const ComPtr<ITestElement>& element : procedure->elements()) {
        std::vector<ResultRow> rows = ResultRow::rowsOf(element.get(), selected.get(), &procedure->causes(), performed, number);
        // Stores the index of the element's first row and its row count, so it must come before
        // the rows are appended: elements with 3 and 2 rows give {0, 3} and {3, 2}.
        run.record.elements.push_back({run.record.rows.size(), rows.size()});
        // The tables are made while `rows` still owns its contents, since the loop below moves
        // them out. An element without rows passes null.
        run.details += ReportContents::tablesOf(element.get(), rows.empty() ? nullptr : &rows.front(), setup.get());
        for (ResultRow& row : rows) run.record.rows.push_back(std::move(row));
    }
    run.record.tests = static_cast<int>(std::count_if(run.record.rows.begin(), run.record.rows.end(), [](const ResultRow& row) { return !row.sequence; }));
    run.record.summary = RunSummary::of(run.record.rows);
    // Both flags come from the stored state, as the outcomes of the rows do not tell how the run
    // ended.
    run.record.summary.aborted = run.record.info.state == u"aborted";
    run.record.summary.interrupted = run.record.info.state == u"interrupted";
    run.record.ended = true;
    return run;
}

} // namespace workbench
