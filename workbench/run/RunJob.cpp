#include "workbench/run/RunJob.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/VORNTest.h"
#include "workbench/framework/TestSetup.h"
#include "workbench/run/DeviceText.h"
#include "workbench/run/InterruptWatch.h"
#include "workbench/run/JUnitReport.h"
#include "workbench/run/Operator.h"
#include "workbench/run/Procedure.h"
#include "workbench/run/ProgressPrinter.h"
#include "workbench/run/ReportPrinter.h"
#include "workbench/run/ResultRow.h"
#include "workbench/run/ResultsStore.h"
#include "workbench/run/RunEngine.h"
#include "workbench/run/RunInfo.h"
#include "workbench/run/RunReport.h"
#include "workbench/run/RunSetup.h"
#include "workbench/run/RunStandards.h"
#include "workbench/run/SimulatedTester.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/comms/TesterPortCheck.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/files/DurableFile.h"
#include "workbench/services/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <optional>

namespace workbench {

namespace {

constexpr std::u16string_view vornPlugIn = u"VORN(IN)";
// Far beyond the drawing of any report: a printer thread that takes longer has hung.
constexpr int pdfLimit = 120000;

struct SetupError {
    QStringList lines;
};

[[noreturn]] void refuse(const QString& message)
{
    throw SetupError{{message}};
}

// Refuses with one line for each of `problems` about the procedure; nothing when there is none.
void refuseEach(const QStringList& problems, const QString& procedure)
{
    if (problems.isEmpty()) return;
    QStringList lines;
    for (const QString& problem : problems) lines.append(QStringLiteral("the procedure %1, %2").arg(procedure, problem));
    throw SetupError{lines};
}

bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && platform != u"offscreen" &&
           platform != u"minimal";
}

void checkOutput(const QString& path, const char* what)
{
    if (path.isEmpty()) return;
    QString problem;
    if (!ResultsStore(path).check(problem))
        refuse(problem.replace(QStringLiteral("results file"), QString::fromLatin1(what)));
}

std::optional<Outcome> statusOf(ITestElement* element)
{
    if (!element) return std::nullopt;
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) return Outcome::NotRun;
    LONG status = 0;
    if (FAILED(result->get_Status(&status))) return Outcome::NotRun;
    switch (status) {
    case 1: return Outcome::Passed;
    case 2: return Outcome::Failed;
    case 3: return Outcome::NotApplicable;
    case 4: return Outcome::Aborted;
    default: return Outcome::NotRun;
    }
}

QString textOf(HRESULT (STDMETHODCALLTYPE IMtiRecord::*read)(BSTR*), IMtiRecord* record)
{
    Bstr text;
    if (FAILED((record->*read)(text.put()))) return {};
    return QString::fromStdU16String(text.str());
}

QString calibrationOf(IMtiRecord* record)
{
    ComPtr<IMtiProperties> properties;
    ComPtr<IMtiProperty> property;
    Bstr value;
    if (FAILED(record->get_Properties(properties.put())) || !properties ||
        FAILED(properties->get_Item(Bstr(u"calib").get(), property.put())) || !property ||
        FAILED(property->get_Value(value.put())))
        return {};
    return QString::fromStdU16String(value.str());
}

// The tester of the run as the plug-in entered it in the run's instrument list.
void readTester(ITestSetup* setup, RunInfo& info)
{
    ComPtr<IMtiList> list;
    ComPtr<IUnknown> enumerator;
    if (FAILED(setup->get_Instruments(list.put())) || !list || FAILED(list->get__NewEnum(enumerator.put())) || !enumerator)
        return;
    const ComPtr<IEnumVARIANT> items = enumerator.as<IEnumVARIANT>();
    if (!items) return;
    for (;;) {
        Variant item;
        ULONG fetched = 0;
        if (items->Next(1, item.put(), &fetched) != S_OK || fetched != 1) return;
        const ComPtr<IMtiRecord> record = item.dispatch() ? ComPtr<IDispatch>(item.dispatch()).as<IMtiRecord>() : nullptr;
        if (!record || textOf(&IMtiRecord::get_PlugInID, record.get()).toStdU16String() != vornPlugIn) continue;
        info.testerType = textOf(&IMtiRecord::get_Type, record.get());
        info.serialNumber = textOf(&IMtiRecord::get_SerialNumber, record.get());
        info.firmware = textOf(&IMtiRecord::get_FirmwareVersion, record.get());
        info.calibration = calibrationOf(record.get());
    }
}

// Ends what is on the screen once a signal asked the run to end: prompts first, then the guide,
// each closed as by its title bar.
void closeModalWindows()
{
    // More windows than a prompt over a calibration window over the guide never stand open.
    constexpr int mostWindows = 8;
    for (int guard = 0; guard < mostWindows; ++guard) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) return;
        window->close();
        if (window->isVisible()) window->hide();
    }
}

// The elements of `element` in the order of its rows: itself, then what is inside it, depth first.
void inRowOrder(ITestElement* element, std::vector<const ITestElement*>& all)
{
    all.push_back(element);
    for (const ComPtr<ITestElement>& child : ResultRow::childrenOf(element)) inRowOrder(child.get(), all);
}

class Job {
public:
    Job(const RunOptions& options, QTextStream& output, QTextStream& error)
        : m_options(options), m_output(output), m_error(error)
    {
    }

    int run();

private:
    void prepare();
    std::vector<ResultRow> rows() const;
    std::vector<std::vector<ResultRow>> elementRows() const;
    ResultRow::Run runOf(std::size_t index) const;
    void printRowsOf(ProgressPrinter& printer, std::size_t index, const ITestElement* only);
    void store();
    std::optional<RunReport> startReports(const std::vector<ResultRow>& rows, const RunSummary& summary);
    void writeOutputs(const std::optional<RunReport>& document, const std::vector<ResultRow>& rows,
                      const RunSummary& summary);
    ReportDocument details(std::size_t count);
    void warmUpPrinter();
    void writeFile(const QString& path, const QByteArray& bytes);
    void onInterrupt();
    void savePages(const RunReport& document);
    void printHeading(IReport* report, ITestElement* element, int number);

    const RunOptions& m_options;
    QTextStream& m_output;
    QTextStream& m_error;
    std::optional<OperatorScript> m_script;
    QList<RunStandards::Named> m_standards;
    std::optional<Procedure> m_procedure;
    std::unique_ptr<SimulatedTester> m_tester;
    ComPtr<TestSetup> m_hostSetup;
    ComPtr<RunSetup> m_setup;
    std::unique_ptr<RunEngine> m_engine;
    std::unique_ptr<Operator> m_operator;
    // Draws the PDF report; only when one is asked for.
    std::unique_ptr<ReportPrinter> m_printer;
    RunInfo m_info;
    bool m_storeFailed = false;
    bool m_doneDuringElement = false;
    // The time spent on each top-level element, every performance of it together.
    std::vector<double> m_seconds;
    QElapsedTimer m_elementClock;
    bool m_writeFailed = false;
    // What the run knows of why an element has no result: a failed Perform, how the run ended.
    std::vector<HRESULT> m_performed;
    std::size_t m_lastStarted = 0;
    // The elements inside the running top-level element whose lines are printed already: each
    // test of a group is shown as soon as it is done, while the group's session goes on.
    std::set<const ITestElement*> m_shown;
    std::optional<RunEngine::Ending> m_ending;
};

void Job::prepare()
{
    QString problem;
    if (!DeviceText::check(m_options.device, problem)) refuse(problem);
    if (m_options.operatorMode.isEmpty() && !hasDisplay())
        refuse(QStringLiteral("no display to show the test guide window on: use --operator auto for an unattended run"));
    if (!m_options.operatorMode.isEmpty() && !m_options.unattended()) {
        m_script = OperatorScript::load(m_options.operatorMode, problem);
        if (!m_script) refuse(problem);
    }
    // The simulator starts up while the standards, the procedure and the outputs are checked.
    const QString scenario = m_options.scenario.isEmpty() ? SimulatedTester::defaultScenario() : m_options.scenario;
    if (m_options.simulate) {
        m_tester = std::make_unique<SimulatedTester>();
        if (!m_tester->launch(scenario, m_options.simulatorLog, problem)) refuse(problem);
    }
    const QString standardsFile = m_options.standardsFile.isEmpty() ? RunStandards::defaultFile() : m_options.standardsFile;
    const auto available = RunStandards::readFile(standardsFile, problem);
    if (!available) refuse(problem);
    const auto chosen = RunStandards::choose(*available, m_options.standards, problem);
    if (!chosen) refuse(problem + QStringLiteral(" in the standards file ") + standardsFile);
    m_standards = *chosen;

    // The results of a run before are no part of this one.
    m_procedure = Procedure::load(m_options.procedure, problem, Procedure::Results::Dropped);
    if (!m_procedure) refuse(problem);
    refuseEach(m_procedure->unloadable(), m_options.procedure);
    for (const QString& message : m_procedure->problems()) m_error << "velmo run: " << message << Qt::endl;
    const std::optional<StandardsLibrary> library = StandardsLibrary::load(standardsFile, problem);
    if (!library) refuse(problem);
    refuseEach(library->missingLimits(m_procedure->elements(), m_standards), m_options.procedure);

    checkOutput(m_options.results, "results file");
    checkOutput(m_options.pdfReport, "report");
    checkOutput(m_options.htmlReport, "report");
    checkOutput(m_options.junit, "JUnit file");
    if (!m_options.pictures.isEmpty() && !QDir().mkpath(m_options.pictures))
        refuse(QStringLiteral("the picture folder %1 cannot be made").arg(m_options.pictures));
    if (!m_options.simulate)
        if (const std::optional<QString> port = TesterPortCheck::problem())
            refuse(QStringLiteral("the tester's port is not ready (velmo doctor): ") + *port);

    if (m_tester) {
        if (!m_tester->connect(problem)) refuse(problem);
        m_output << "simulated tester on " << m_tester->line() << " (" << QFileInfo(scenario).fileName() << ")\n";
    }

    m_info.procedure = m_procedure->name();
    m_info.device = m_options.device;
    for (const RunStandards::Named& standard : m_standards) m_info.standards.append(standard.alphaName);
    m_info.operatorMode = m_options.operatorMode;
    m_info.started = QDateTime::currentDateTimeUtc();
}

ResultRow::Run Job::runOf(std::size_t index) const
{
    using Disposition = RunEngine::Disposition;
    const Disposition disposition = m_engine ? m_engine->disposition(index) : Disposition::NotRun;
    ResultRow::Run run;
    run.performed = disposition != Disposition::NotRun;
    run.skipped = disposition == Disposition::Skipped;
    run.aborted = disposition == Disposition::Aborted;
    if (index < m_performed.size() && FAILED(m_performed[index]))
        run.leftOut = RunTexts::text("30046::could not be performed (%%1)", {RunCauses::codeText(m_performed[index])});
    else if (run.aborted || (m_ending == RunEngine::Ending::Aborted && disposition == Disposition::NotRun))
        run.leftOut = RunTexts::text("30042::not reached: the run was aborted");
    else if (m_ending == RunEngine::Ending::Interrupted && index == m_lastStarted)
        run.leftOut = RunTexts::text("30043::stopped: the run was interrupted");
    else if (m_ending == RunEngine::Ending::Interrupted && disposition == Disposition::NotRun)
        run.leftOut = RunTexts::text("30044::not reached: the run was interrupted");
    return run;
}

std::vector<std::vector<ResultRow>> Job::elementRows() const
{
    std::vector<std::vector<ResultRow>> all;
    int number = 1;
    const auto& elements = m_procedure->elements();
    for (std::size_t index = 0; index < elements.size(); ++index) {
        all.push_back(ResultRow::rowsOf(elements[index].get(), m_setup->selected(), &m_setup->causes(), runOf(index), number));
        std::vector<ResultRow>& own = all.back();
        if (!own.empty() && !own.front().sequence && index < m_seconds.size()) own.front().seconds = m_seconds[index];
    }
    return all;
}

// Prints the lines of the top-level element at `index` not shown yet: only the line of `only` (an
// element inside it that is done) when one is given, else every line left, the element's own
// included, which comes last when its tests were shown as they were done.
void Job::printRowsOf(ProgressPrinter& printer, std::size_t index, const ITestElement* only)
{
    const auto& elements = m_procedure->elements();
    if (index >= elements.size()) return;
    int number = 1;
    for (std::size_t before = 0; before < index; ++before) number += ResultRow::testCount(elements[before].get());
    std::vector<ResultRow> rows =
        ResultRow::rowsOf(elements[index].get(), m_setup->selected(), &m_setup->causes(), runOf(index), number);
    std::vector<const ITestElement*> order;
    inRowOrder(elements[index].get(), order);
    if (order.size() != rows.size()) return;
    std::vector<ResultRow> due;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool wanted = only ? order[row] == only : !m_shown.contains(order[row]);
        if (!wanted || (only && m_shown.contains(order[row]))) continue;
        if (only) m_shown.insert(order[row]);
        due.push_back(std::move(rows[row]));
    }
    // Inside the element its own line waits for its verdict, which the rows after it make.
    if (!only && !due.empty() && order.size() > 1 && !m_shown.empty()) std::rotate(due.begin(), due.begin() + 1, due.end());
    printer.printRows(due);
}

std::vector<ResultRow> Job::rows() const
{
    std::vector<ResultRow> all;
    for (std::vector<ResultRow>& own : elementRows())
        for (ResultRow& row : own) all.push_back(std::move(row));
    return all;
}

void Job::store()
{
    readTester(m_setup.get(), m_info);
    QString problem;
    if (ResultsStore(m_options.results).write(m_procedure->resultsXml(m_info, elementRows()), problem)) return;
    m_storeFailed = true;
    m_error << "velmo run: the results could not be stored: " << problem << Qt::endl;
}

void Job::writeFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) return;
    QString problem;
    if (DurableFile::write(path, bytes, problem)) return;
    m_writeFailed = true;
    m_error << "velmo run: " << problem << Qt::endl;
}

// The report of the run, its PDF given to the printer at once, so that it is drawn while the
// results and the other reports are written.
std::optional<RunReport> Job::startReports(const std::vector<ResultRow>& rows, const RunSummary& summary)
{
    if (m_options.pdfReport.isEmpty() && m_options.htmlReport.isEmpty()) return std::nullopt;
    readTester(m_setup.get(), m_info);
    std::optional<RunReport> document(std::in_place, m_info, rows, summary, details(m_procedure->elements().size()));
    if (m_printer) m_printer->print(document->pages());
    return document;
}

void Job::writeOutputs(const std::optional<RunReport>& document, const std::vector<ResultRow>& rows,
                       const RunSummary& summary)
{
    if (document && !m_options.htmlReport.isEmpty()) writeFile(m_options.htmlReport, document->toHtml().toUtf8());
    writeFile(m_options.junit, JUnitReport::toXml(m_info.procedure, rows, summary));
    if (document && m_printer) {
        const QByteArray pdf = m_printer->take(pdfLimit);
        if (!pdf.isEmpty()) {
            writeFile(m_options.pdfReport, pdf);
        } else {
            m_writeFailed = true;
            m_error << "velmo run: the PDF report " << m_options.pdfReport << " could not be drawn" << Qt::endl;
        }
    }
    if (document && !m_options.pictures.isEmpty()) savePages(*document);
}

// The report tables of the first `count` elements, each after its heading.
ReportDocument Job::details(std::size_t count)
{
    const ComPtr<Report> report = make<Report>();
    int number = 1;
    const auto& elements = m_procedure->elements();
    for (std::size_t index = 0; index < count && index < elements.size(); ++index) {
        printHeading(report.get(), elements[index].get(), number);
        number += ResultRow::testCount(elements[index].get());
        ignore_failure(elements[index]->PrintReport(report.get(), m_setup.get()));
    }
    return report->document();
}

// The printer's thread draws a small report once, while the first element ends: the fonts of the
// report are loaded in that thread when the whole report is drawn at the end. The header, the
// first rows and the summary use every font the report does; the tables of an element that is
// still performing are never printed.
void Job::warmUpPrinter()
{
    if (!m_printer || m_printer->warmedUp()) return;
    constexpr std::size_t warmUpRows = 8;
    std::vector<ResultRow> first = rows();
    if (first.size() > warmUpRows) first.resize(warmUpRows);
    m_printer->warmUp(RunReport(m_info, first, RunSummary::of(first), ReportDocument()).pages());
}

// A heading before an element's own tables, so that the reader knows whose they are: the test's
// number and name, or the sequence's name.
void Job::printHeading(IReport* report, ITestElement* element, int number)
{
    LONG width = ReportDocument::standardPageWidth;
    if (FAILED(report->get_Width(ReportDocument::pageWidthQuery, &width))) width = ReportDocument::standardPageWidth;
    int next = number;
    const std::vector<ResultRow> own = ResultRow::rowsOf(element, m_setup->selected(), nullptr, {}, next);
    if (own.empty()) return;
    const ResultRow& row = own.front();
    const QString title = row.sequence ? row.name : QStringLiteral("%1  %2").arg(row.number).arg(row.name);
    const Bstr columns(QStringLiteral("<%1;").arg(width).toStdU16String());
    const Bstr header((QStringLiteral("{\\b ") + title + QStringLiteral("};")).toStdU16String());
    const Bstr rows(u"");
    BSTR texts[] = {columns.get(), header.get(), rows.get()};
    ignore_failure(report->AddTable(&texts[0], &texts[1], &texts[2], 0, 0, 0));
}

void Job::savePages(const RunReport& document)
{
    constexpr int dpi = 110;
    const std::vector<QImage> pages = document.pageImages(dpi);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const QString path = QDir(m_options.pictures).filePath(QStringLiteral("report-%1.png").arg(index + 1));
        if (pages[index].save(path)) continue;
        m_writeFailed = true;
        m_error << "velmo run: the picture " << path << " could not be saved" << Qt::endl;
    }
}

void Job::onInterrupt()
{
    if (!m_engine || m_engine->interrupted()) return;
    m_output << "\nvelmo run: interrupted: stopping the running test" << Qt::endl;
    m_engine->interrupt();
    if (m_operator) m_operator->stop();
    if (ITestElement* current = m_engine->current())
        if (const ComPtr<IVORNTest> test = ComPtr<ITestElement>(current).as<IVORNTest>()) ignore_failure(test->StopTest());
    QTimer::singleShot(0, [] { closeModalWindows(); });
}

int Job::run()
{
    prepare();
    const ComPtr<StandardCollection> selected = RunStandards::collection(m_standards);
    m_hostSetup = make<TestSetup>();
    m_hostSetup->selectStandards(selected);
    m_setup = make<RunSetup>(m_hostSetup, selected);
    store();
    if (m_storeFailed) return RunJob::exitSetup;

    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, [this] { onInterrupt(); });

    int total = 0;
    for (const ComPtr<ITestElement>& element : m_procedure->elements()) total += ResultRow::testCount(element.get());
    ProgressPrinter printer(m_output, total, ProgressPrinter::colourWanted());
    m_output << m_info.procedure << ": " << total << (total == 1 ? " test" : " tests") << ", judged by " << m_info.standards.join(QStringLiteral(", "))
             << Qt::endl;

    RunEngine::Listener listener;
    m_seconds.assign(m_procedure->elements().size(), 0.0);
    m_performed.assign(m_procedure->elements().size(), S_OK);
    // The progress lines show the plug-in's causes: standard error need not say them as well.
    const ComPtr<ErrorService> errors = HostServiceInstances::instance<ErrorService>();
    errors->showElsewhere([](const ErrorService::Report& report) { return RunCauses::isPlugInCause(report.number); });
    listener.finished = [&](std::size_t index, RunEngine::Disposition disposition) {
        m_seconds[index] += static_cast<double>(m_elementClock.elapsed()) / 1000.0;
        printRowsOf(printer, index, nullptr);
        m_shown.clear();
        // An element that said it was done is stored already, unless it then went back or was
        // aborted, which changes what the results say.
        if (!m_doneDuringElement || disposition != RunEngine::Disposition::Done) store();
    };
    listener.starting = [&](std::size_t index) {
        m_lastStarted = index;
        m_performed[index] = S_OK;
        m_doneDuringElement = false;
        m_elementClock.start();
    };
    listener.failed = [&](std::size_t index, HRESULT code) {
        m_performed[index] = code;
        printer.printNote(QStringLiteral("velmo run: element %1 could not be performed (0x%2)")
                              .arg(index + 1)
                              .arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0')));
    };
    if (!m_options.pdfReport.isEmpty()) m_printer = std::make_unique<ReportPrinter>();
    m_engine = std::make_unique<RunEngine>(m_procedure->elements(), m_setup, listener);
    m_setup->onElementDone([this, &printer](ITestElement* element) {
        if (m_engine && element && element != m_engine->current()) printRowsOf(printer, m_lastStarted, element);
        store();
        m_doneDuringElement = true;
        warmUpPrinter();
    });
    if (!m_options.operatorMode.isEmpty()) {
        m_operator = std::make_unique<Operator>(m_script.value_or(OperatorScript()),
                                                [this] { return statusOf(m_engine ? m_engine->current() : nullptr); });
        m_operator->setPictureFolder(m_options.pictures);
        m_operator->start();
    }

    QElapsedTimer clock;
    clock.start();
    const RunEngine::Ending ending = m_engine->run();
    m_ending = ending;
    errors->showElsewhere({});
    if (m_operator) m_operator->stop();
    // Every session has ended: the tester is not needed for the results and the reports.
    if (m_tester) m_tester->release();
    m_setup->onElementDone({});
    // The elements done hold the setup themselves: let go of them so that neither outlives the run.
    m_hostSetup->clearElementsDone();

    m_info.finished = QDateTime::currentDateTimeUtc();
    m_info.state = ending == RunEngine::Ending::Complete  ? QStringLiteral("complete")
                   : ending == RunEngine::Ending::Aborted ? QStringLiteral("aborted")
                                                          : QStringLiteral("interrupted");
    const std::vector<ResultRow> all = rows();
    RunSummary summary = RunSummary::of(all);
    summary.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    summary.aborted = ending == RunEngine::Ending::Aborted;
    summary.interrupted = ending == RunEngine::Ending::Interrupted;
    const std::optional<RunReport> document = startReports(all, summary);
    store();
    printer.printSummary(summary);
    writeOutputs(document, all, summary);
    if (m_operator)
        for (const QString& problem : m_operator->problems()) m_error << "velmo run: " << problem << Qt::endl;

    if (summary.overall() == RunSummary::Overall::Interrupted)
        return InterruptWatch::exitStatusOf(interrupts.signalNumber());
    const bool operatorFailed = m_operator && !m_operator->problems().isEmpty();
    if (!summary.succeeded() || operatorFailed || m_storeFailed || m_writeFailed) return RunJob::exitFailed;
    return RunJob::exitPassed;
}

} // namespace

int RunJob::run(const RunOptions& options, QTextStream& output, QTextStream& error)
{
    try {
        Job job(options, output, error);
        return job.run();
    } catch (const SetupError& failure) {
        output.flush();
        for (const QString& line : failure.lines) error << "velmo run: " << line << Qt::endl;
        return exitSetup;
    }
}

} // namespace workbench
