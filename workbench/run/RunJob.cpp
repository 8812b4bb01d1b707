#include "workbench/run/RunJob.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/ContractValues.h"
#include "velmoVORN/host/VORNTest.h"
#include "workbench/framework/GuideContext.h"
#include "workbench/framework/TestSetup.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/RunHistory.h"
#include "workbench/history/TrendSettings.h"
#include "workbench/run/CalibrationCheck.h"
#include "workbench/run/DeviceText.h"
#include "workbench/run/FontDatabaseWarmUp.h"
#include "workbench/run/HistoryOutput.h"
#include "workbench/run/InterruptWatch.h"
#include "workbench/run/Operator.h"
#include "workbench/run/OutputLock.h"
#include "workbench/run/OutputPaths.h"
#include "workbench/run/Procedure.h"
#include "workbench/run/ResultsStore.h"
#include "workbench/run/RunEngine.h"
#include "workbench/run/RunInfo.h"
#include "workbench/run/RunOutputs.h"
#include "workbench/run/RunRecorder.h"
#include "workbench/run/RunSetup.h"
#include "workbench/run/RunStandards.h"
#include "workbench/run/SimulatedTester.h"
#include "workbench/run/TerminalText.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/common/ExitCode.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/comms/TesterPortCheck.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/files/DurableFile.h"
#include "workbench/services/report/Report.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace workbench {

namespace {

// The toolkit's cache of drawn pixmaps during a run, in KiB.
constexpr int kPixmapCacheKiB = 512;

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

// The test guide needs widgets that a person can see: the application object must be a
// QApplication, and Qt's offscreen and minimal platforms show nothing on a screen.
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

// Who tests when --technician does not say: $VELMO_TECHNICIAN, else the account's full name (the
// first field of its comment in the password database), else its login name.
QString defaultTechnician()
{
    if (const QString named = qEnvironmentVariable("VELMO_TECHNICIAN").trimmed(); !named.isEmpty()) return named;
    const passwd* account = getpwuid(getuid());
    if (!account) return {};
    const QString comment = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "");
    const QString fullName = comment.section(u',', 0, 0).trimmed();
    return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName;
}

// `text` as one word of a shell's command line.
QString shellWord(const QString& text)
{
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'/';
    });
    if (plain) return text;
    // No backslash: the terminal shows one doubled.
    return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("'\"'\"'")) + u'\'';
}

QString digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QStringLiteral("sha256:") + QString::fromLatin1(hash.result().toHex());
}

std::optional<Outcome> statusOf(ITestElement* element)
{
    if (!element) return std::nullopt;
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) return Outcome::NotRun;
    LONG status = contractValue(ResultStatus::NotRun);
    if (FAILED(result->get_Status(&status))) return Outcome::NotRun;
    switch (static_cast<ResultStatus>(status)) {
    case ResultStatus::Passed: return Outcome::Passed;
    case ResultStatus::Failed: return Outcome::Failed;
    case ResultStatus::NotApplicable: return Outcome::NotApplicable;
    case ResultStatus::Aborted: return Outcome::Aborted;
    case ResultStatus::NotRun: break;
    }
    return Outcome::NotRun;
}

// Ends what is on the screen once a signal asked the run to end: prompts first, then the guide,
// each closed as by its title bar.
void closeModalWindows()
{
    // More windows than a prompt over a calibration window over the guide never stand open.
    constexpr int kMostWindows = 8;
    for (int guard = 0; guard < kMostWindows; ++guard) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) return;
        window->close();
        if (window->isVisible()) window->hide();
    }
}

class Job {
public:
    Job(const RunOptions& options, QTextStream& output, QTextStream& error, RunOutput* listener)
        : m_options(options), m_output(output), m_error(error), m_listener(listener)
    {
    }

    int run();

private:
    void prepare();
    void openHistory(const QString& standardsFile);
    // Warns of a tester overdue for calibration, or refuses it with --require-calibrated.
    void checkCalibration();
    void findDevice();
    void sendSpool();
    void chooseResultsFile();
    std::unique_ptr<HistoryOutput> historyOutput();
    void onInterrupt();

    // The options with what the run chose for those not given (the device's procedure, the
    // results file).
    RunOptions m_options;
    QTextStream& m_output;
    QTextStream& m_error;
    RunOutput* m_listener;
    std::optional<OperatorScript> m_script;
    QList<RunStandards::Named> m_standards;
    std::optional<Procedure> m_procedure;
    std::unique_ptr<SimulatedTester> m_tester;
    ComPtr<TestSetup> m_hostSetup;
    ComPtr<RunSetup> m_setup;
    std::unique_ptr<RunEngine> m_engine;
    std::unique_ptr<Operator> m_operator;
    RunInfo m_info;
    std::optional<FontDatabaseWarmUp> m_fonts;
    std::unique_ptr<history::RunHistory> m_history;
    // The results file is one the run named itself.
    bool m_namedResults = false;
    // The run is not stored in the history, as with any output that could not be written.
    bool m_historyLost = false;
    // A signal arrived before the engine was made.
    bool m_interruptPending = false;
    // What the run says of the limits it judges by, once it is sure to begin.
    QStringList m_limitLines;
    // Held until the run's outputs are written.
    std::vector<OutputLock> m_locks;
};

void Job::openHistory(const QString& standardsFile)
{
    history::DatabaseAddress address;
    history::TrendSettings settings;
    try {
        address = history::DatabaseAddress::chosen(m_options.database);
        settings = history::TrendSettings::read(standardsFile);
    } catch (const history::HistoryError& failure) {
        refuse(failure.message());
    }
    try {
        m_history = std::make_unique<history::RunHistory>(address, settings);
    } catch (const history::HistoryError& failure) {
        // A device must be found in the register; a free identification needs none.
        if (!m_options.deviceId.isEmpty())
            refuse(QStringLiteral("the results history %1 cannot be opened: %2").arg(address.shown(), failure.message()));
        m_error << "velmo run: the results history " << TerminalText::shown(address.shown())
                << " cannot be opened (the results file keeps the run): " << TerminalText::shown(failure.message()) << Qt::endl;
        m_historyLost = true;
    }
}

void Job::checkCalibration()
{
    std::optional<QString> problem;
    try {
        if (history::ResultsDatabase* database = m_history ? m_history->database() : nullptr)
            problem = CalibrationCheck::problem(*database, QDate::currentDate());
        else
            problem = QStringLiteral("without the results history the tester's calibration due date is not known");
    } catch (const history::HistoryError& failure) {
        problem = QStringLiteral("the tester's calibration due date cannot be read: ") + failure.message();
    }
    if (!problem) return;
    if (m_options.requireCalibrated) refuse(*problem + QStringLiteral(" (--require-calibrated)"));
    // A station that has not met its tester yet is not warned of it: the record says the date is
    // not recorded.
    if (CalibrationCheck::stationTester().isEmpty()) return;
    m_error << "velmo run: warning: " << TerminalText::shown(*problem) << Qt::endl;
}

void Job::findDevice()
{
    const QString& id = m_options.deviceId;
    if (id.isEmpty()) return;
    std::optional<history::DeviceRecord> device;
    try {
        device = m_history->device(id);
    } catch (const history::HistoryError& failure) {
        if (failure.code() == history::HistoryError::kUsage) refuse(failure.message());
        if (m_options.procedure.isEmpty())
            refuse(QStringLiteral("the register cannot be read for the procedure of the device %1: %2").arg(id, failure.message()));
        m_error << "velmo run: the register cannot be read (" << TerminalText::shown(failure.message()) << "): the device "
                << TerminalText::shown(id) << " is taken as given" << Qt::endl;
        device = history::DeviceRecord{};
        device->id = id;
    }
    if (!device)
        refuse(QStringLiteral("the register holds no device %1: add it first with velmo device add %2").arg(id, shellWord(id)));
    if (m_options.procedure.isEmpty()) {
        if (device->procedure.isEmpty())
            refuse(QStringLiteral("the device %1 has no default procedure: name one, or set it with velmo device edit %2 --procedure FILE")
                       .arg(id, shellWord(id)));
        m_options.procedure = device->procedure;
    }
    if (m_options.device.isEmpty()) m_options.device = id;
    if (m_options.protectionClass.isEmpty()) m_options.protectionClass = device->protectionClass;
    if (m_options.appliedPart.isEmpty()) m_options.appliedPart = device->appliedPart;
    m_info.device.registered = std::move(device);
}

void Job::sendSpool()
{
    if (!m_history) return;
    try {
        const history::RunHistory::SyncCount sent = m_history->syncSpool();
        if (sent.runs > 0)
            m_output << "velmo run: sent " << sent.runs << (sent.runs == 1 ? " run" : " runs")
                     << " of the local spool to the results server" << Qt::endl;
    } catch (const history::HistoryError& failure) {
        m_error << "velmo run: the local spool could not be sent (velmo results sync): " << TerminalText::shown(failure.message())
                << Qt::endl;
    }
}

void Job::chooseResultsFile()
{
    if (!m_options.results.isEmpty()) return;
    const QString folder = history::DatabaseAddress::dataFolder() + QStringLiteral("/runs");
    if (!QDir().mkpath(folder)) refuse(QStringLiteral("the folder of the results files %1 cannot be made").arg(folder));
    m_options.results = RunOptions::defaultResultsPath(folder, QDate::currentDate(), m_options.device, m_info.id);
    m_namedResults = true;
}

// The device as the guide shows it: its identification, with the maker, model and type of its record.
QString guideDevice(const DeviceRecord& device)
{
    if (!device.registered) return device.identification;
    const history::DeviceRecord& record = *device.registered;
    const QString about = QStringList{record.manufacturer, record.model, record.type}.join(u' ').simplified();
    return about.isEmpty() ? device.identification : QStringLiteral("%1 (%2)").arg(device.identification, about);
}

// Each test's and sequence's place among the run's tests, by the element's identity.
std::map<IUnknown*, GuideContext::Place> guidePlaces(const RunRecord& record)
{
    std::map<IUnknown*, GuideContext::Place> places;
    for (std::size_t row = 0; row < record.rows.size(); ++row) {
        GuideContext::Place place{0, 0, record.tests};
        for (std::size_t inside = row; inside < record.rows.size(); ++inside) {
            if (inside > row && record.rows[inside].depth <= record.rows[row].depth) break;
            if (record.rows[inside].number == 0) continue;
            if (place.first == 0) place.first = record.rows[inside].number;
            place.last = record.rows[inside].number;
        }
        if (IUnknown* identity = GuideContext::identityOf(const_cast<ITestElement*>(record.rowElements[row])))
            places.emplace(identity, place);
    }
    return places;
}

std::unique_ptr<HistoryOutput> Job::historyOutput()
{
    if (!m_history) return {};
    HistoryOutput::Run run;
    run.procedureDigest = digestOf(m_options.procedure);
    for (const RunStandards::Named& standard : m_standards) run.standards.push_back({standard.alphaName, standard.completeName, standard.edition});
    run.resultsFile = QFileInfo(m_options.results).absoluteFilePath();
    return std::make_unique<HistoryOutput>(std::move(m_history), std::move(run), m_error);
}

void Job::prepare()
{
    QString problem;
    if (!DeviceText::check(m_options.device, problem)) refuse(problem);
    m_info.technician = m_options.technician.isEmpty() ? defaultTechnician() : m_options.technician;
    if (!DeviceText::check(m_info.technician, problem)) refuse(problem.replace(QStringLiteral("device"), QStringLiteral("technician")));
    m_info.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString standardsFile = m_options.standardsFile.isEmpty() ? RunStandards::defaultFile() : m_options.standardsFile;
    openHistory(standardsFile);
    findDevice();
    if (m_options.operatorMode.isEmpty() && !m_options.attended && !hasDisplay())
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
    const auto available = RunStandards::readFile(standardsFile, problem);
    if (!available) refuse(problem);
    const auto chosen = RunStandards::choose(*available, m_options.standards, problem);
    if (!chosen) refuse(problem + QStringLiteral(" in the standards file ") + standardsFile);
    m_standards = *chosen;

    // The results of a run before are no part of this one.
    m_procedure = Procedure::load(m_options.procedure, problem, Procedure::Results::Dropped);
    if (!m_procedure) refuse(problem);
    refuseEach(m_procedure->unloadable(), m_options.procedure);
    // The guide window's first text needs the font database: it loads while the rest is checked.
    m_fonts.emplace();
    for (const QString& message : m_procedure->problems()) m_error << "velmo run: " << TerminalText::shown(message) << Qt::endl;
    const std::optional<StandardsLibrary> library = StandardsLibrary::load(standardsFile, problem);
    if (!library) refuse(problem);
    const DeviceKind kind{m_options.protectionClass, m_options.appliedPart};
    refuseEach(library->missingLimits(m_procedure->elements(), m_standards, kind), m_options.procedure);
    StrictestLimits strictest;
    const QStringList stricter = library->applyDeviceLimits(m_procedure->elements(), m_standards, kind, strictest);
    // Said once the run is sure to begin: a refused run judges nothing.
    if (!strictest.empty()) m_limitLines.append(strictest.line());
    else m_limitLines += stricter;

    chooseResultsFile();
    checkOutput(m_options.results, "results file");
    checkOutput(m_options.pdfReport, "report");
    checkOutput(m_options.htmlReport, "report");
    checkOutput(m_options.junit, "JUnit file");
    const std::vector<OutputPaths::Named> files = {
        {QStringLiteral("the procedure"), m_options.procedure},      {QStringLiteral("the results file"), m_options.results},
        {QStringLiteral("the report"), m_options.pdfReport},         {QStringLiteral("the report"), m_options.htmlReport},
        {QStringLiteral("the JUnit file"), m_options.junit},         {QStringLiteral("the simulator log"), m_options.simulatorLog}};
    if (const std::optional<QString> clash = OutputPaths::collision(files)) refuse(*clash);
    // Every file the run writes, the procedure left out: it is only read.
    for (std::size_t index = 1; index < files.size() - 1; ++index) {
        if (files[index].path.isEmpty()) continue;
        std::optional<OutputLock> lock = OutputLock::take(files[index].what, files[index].path, problem);
        if (!lock) refuse(problem);
        m_locks.push_back(std::move(*lock));
    }
    if (!m_options.pictures.isEmpty() && !QDir().mkpath(m_options.pictures))
        refuse(QStringLiteral("the picture folder %1 cannot be made").arg(m_options.pictures));
    if (!m_options.simulate)
        if (const std::optional<QString> port = TesterPortCheck::problem())
            refuse(QStringLiteral("the tester's port is not ready (velmo doctor): ") + *port);

    if (m_tester) {
        if (!m_tester->connect(problem)) refuse(problem);
        m_output << "simulated tester on " << TerminalText::shown(m_tester->line()) << " (" << TerminalText::shown(QFileInfo(scenario).fileName()) << ")\n";
    }

    for (const QString& line : m_limitLines) m_error << "velmo run: " << TerminalText::shown(line) << Qt::endl;
    m_info.procedure = m_procedure->name();
    m_info.procedureFile = m_options.procedure;
    m_info.device.identification = m_options.device;
    m_info.station = QSysInfo::machineHostName();
    for (const RunStandards::Named& standard : m_standards) {
        m_info.standards.append(standard.alphaName);
        m_info.editions.append(standard.edition);
    }
    m_info.operatorMode = m_options.operatorMode;
    // Last: a run that is refused for another reason is not warned of its tester too.
    checkCalibration();
    m_info.started = QDateTime::currentDateTimeUtc();
}

void Job::onInterrupt()
{
    // Before the engine is there, the engine takes it as it starts.
    if (!m_engine) {
        m_interruptPending = true;
        return;
    }
    if (m_engine->interrupted()) return;
    m_output << "\nvelmo run: interrupted: stopping the running test" << Qt::endl;
    m_engine->interrupt();
    if (m_operator) m_operator->stop();
    if (ITestElement* current = m_engine->current())
        if (const ComPtr<IVORNTest> test = ComPtr<ITestElement>(current).as<IVORNTest>()) ignore_failure(test->StopTest());
    QTimer::singleShot(0, [] { closeModalWindows(); });
}

int Job::run()
{
    // Each test's guide window draws its pictures anew, and the toolkit's cache of drawn pixmaps
    // (10 MB by default) kept every one of them for the rest of the run: a long run's memory grew
    // by some 5 MB. The run's windows need no more than the few they show at the moment.
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
    prepare();
    const ComPtr<StandardCollection> selected = RunStandards::collection(m_standards);
    m_hostSetup = make<TestSetup>();
    m_hostSetup->selectStandards(selected);
    m_setup = make<RunSetup>(m_hostSetup, selected);
    RunRecorder recorder(m_procedure->elements(), m_setup, m_info);
    sendSpool();
    RunOutputs outputs(m_options, *m_procedure, m_setup, m_output, m_error, historyOutput(), m_listener);
    const GuideContext::Scope guide(guideDevice(m_info.device), guidePlaces(recorder.record()));
    // Watched before the first output says the run began: a signal from then on interrupts the
    // run, which stores what it has, rather than ending the process.
    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, [this] { onInterrupt(); });
    if (!outputs.started(recorder.record())) return exit_code::kUsage;

    RunEngine::Listener listener;
    // The progress lines show the plug-in's causes: standard error need not say them as well.
    const ComPtr<ErrorService> errors = HostServiceInstances::instance<ErrorService>();
    errors->showElsewhere([](const ErrorService::Report& report) { return RunCauses::isPlugInCause(report.number); });
    listener.starting = [&](std::size_t index) { recorder.starting(index); };
    listener.failed = [&](std::size_t index, HRESULT code) { recorder.failed(index, code); };
    listener.finished = [&](std::size_t index, RunEngine::Disposition disposition) {
        const RunStep step = recorder.finished(index, disposition);
        outputs.elementDone(recorder.record(), step);
    };
    m_engine = std::make_unique<RunEngine>(m_procedure->elements(), m_setup, listener);
    m_setup->onElementDone([&](ITestElement* element) {
        if (!element) return;
        const RunStep step = recorder.done(element);
        outputs.elementDone(recorder.record(), step);
    });
    if (!m_options.operatorMode.isEmpty()) {
        m_operator = std::make_unique<Operator>(m_script.value_or(OperatorScript()),
                                                [this] { return statusOf(m_engine ? m_engine->current() : nullptr); });
        m_operator->setPictureFolder(m_options.pictures);
        m_operator->onExpectationFailed([&recorder](const QString& message) { recorder.expectationFailed(message); });
        m_operator->start();
    }

    if (m_interruptPending) onInterrupt();

    QElapsedTimer clock;
    clock.start();
    const RunEngine::Ending ending = m_engine->run();
    errors->showElsewhere({});
    if (m_operator) {
        m_operator->stop();
        m_operator->onExpectationFailed({});
    }
    // Every session has ended: the tester is not needed for the results and the reports.
    if (m_tester) m_tester->release();
    m_setup->onElementDone({});
    // The elements done hold the setup themselves: let go of them so that neither outlives the run.
    m_hostSetup->clearElementsDone();

    recorder.end(ending, static_cast<double>(clock.elapsed()) / 1000.0);
    const bool written = outputs.ended(recorder.record());
    if (m_operator)
        for (const QString& problem : m_operator->problems()) m_error << "velmo run: " << TerminalText::shown(problem) << Qt::endl;

    if (m_namedResults) m_output << "results: " << TerminalText::shown(m_options.results) << Qt::endl;

    const RunSummary& summary = recorder.record().summary;
    if (summary.overall() == RunSummary::Overall::Interrupted)
        return InterruptWatch::exitStatusOf(interrupts.signalNumber());
    const bool operatorFailed = m_operator && !m_operator->problems().isEmpty();
    if (!summary.succeeded() || operatorFailed || !written || m_historyLost) return exit_code::kFailure;
    return exit_code::kSuccess;
}

} // namespace

int RunJob::run(const RunOptions& options, QTextStream& output, QTextStream& error, RunOutput* listener)
{
    try {
        Job job(options, output, error, listener);
        return job.run();
    } catch (const SetupError& failure) {
        output.flush();
        for (const QString& line : failure.lines) error << "velmo run: " << TerminalText::shown(line) << Qt::endl;
        return exit_code::kUsage;
    }
}

} // namespace workbench
