// velmo: the workbench application, the stand-in for the Velmo host on this platform.
//
//     velmo <group> <command> [arguments]
//     velmo --help | --version
//     velmo             the station window when a display is there (velmo station), else the usage
//
// Each group is one command function in workbench/app_support (<Group>Command), listed in
// command_groups below: adding a group is one row there. Exit codes: 0 success, 1 failure (with a
// message on standard error), 2 wrong usage.
//
// The application registers the host's classes before a command runs and revokes them after it.
// Groups that need the graphical application (widgets, pictures, PDF) get a QApplication; without a
// display (no DISPLAY or WAYLAND_DISPLAY) it runs on Qt's offscreen platform, unless
// QT_QPA_PLATFORM says otherwise. The others run in a plain QCoreApplication.
// The toolkit's own diagnostics are kept from the user (ToolkitMessages).
#include "workbench/app/HostRegistration.h"
#include "workbench/app_support/CatalogueCommand.h"
#include "workbench/app_support/DoctorCommand.h"
#include "workbench/app_support/HistoryReportCommand.h"
#include "workbench/app_support/PluginCommand.h"
#include "workbench/app_support/PortsCommand.h"
#include "workbench/app_support/RegistryCommand.h"
#include "workbench/app_support/ReportCommand.h"
#include "workbench/app_support/RunCommand.h"
#include "workbench/app_support/SettingsCommand.h"
#include "workbench/app_support/SetupCommand.h"
#include "workbench/app_support/ToolkitMessages.h"
#include "workbench/history/DeviceCommand.h"
#include "workbench/history/DueCommand.h"
#include "workbench/history/HistoryCommand.h"
#include "workbench/history/ResultsCommand.h"
#include "workbench/history/TesterCommand.h"
#include "workbench/services/files/NativePath.h"
#include "workbench/station/StationCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include <cstdio>

#include <malloc.h>

namespace {

using CommandFunction = int (*)(const QStringList& arguments, QTextStream& output, QTextStream& error);

struct CommandGroup {
    const char* name;
    const char* summary;
    CommandFunction run;
    QString (*usage)();
    // Whether the group needs the graphical application (widgets, pictures, PDF).
    bool graphical;
};

constexpr CommandGroup command_groups[] = {
    {"catalogue", "load the VORN plug-in and show its catalogue", &workbench::CatalogueCommand::run,
     &workbench::CatalogueCommand::usageText, true},
    {"create", "store a new test or sequence from the catalogue", &workbench::CatalogueCommand::runCreate,
     &workbench::CatalogueCommand::createUsageText, true},
    {"device", "keep the register of the devices tested", &workbench::history::DeviceCommand::run, &workbench::history::DeviceCommand::usageText, false},
    {"doctor", "tell what is set up for a run and what is not", &workbench::DoctorCommand::run,
     &workbench::DoctorCommand::usageText, false},
    {"due", "list the devices whose retest is due", &workbench::history::DueCommand::run, &workbench::history::DueCommand::usageText, false},
    {"history", "show a device's runs with previous and reference values", &workbench::HistoryReportCommand::run, &workbench::HistoryReportCommand::usageText, true},
    {"plugin", "register plug-in libraries and list them", &workbench::PluginCommand::run,
     &workbench::PluginCommand::usageText, false},
    {"ports", "list serial ports and assign them to devices", &workbench::PortsCommand::run,
     &workbench::PortsCommand::usageText, false},
    {"registry", "read and write the registry store", &workbench::RegistryCommand::run,
     &workbench::RegistryCommand::usageText, false},
    {"report", "render a saved report as HTML, PDF or text", &workbench::ReportCommand::run,
     &workbench::ReportCommand::usageText, true},
    {"results", "export the results history or send the spooled runs", &workbench::history::ResultsCommand::run, &workbench::history::ResultsCommand::usageText, false},
    {"run", "perform a test procedure, store its results and report them", &workbench::RunCommand::run,
     &workbench::RunCommand::usageText, true},
    {"settings", "name the testing body that the test records show", &workbench::SettingsCommand::run,
     &workbench::SettingsCommand::usageText, true},
    {"tester", "keep the register of the testers and their calibration dates", &workbench::history::TesterCommand::run, &workbench::history::TesterCommand::usageText, false},
    {"template", "install the template data of the VORN plug-in", &workbench::PluginCommand::runTemplate,
     &workbench::PluginCommand::templateUsageText, false},
    {"setup", "edit a stored test or sequence in the element setup window", &workbench::SetupCommand::run,
     &workbench::SetupCommand::usageText, true},
    {"station", "open the station window: scan a device, run it, see its history", &workbench::station::StationCommand::run,
     &workbench::station::StationCommand::usageText, true},
};

constexpr int exit_usage = 2;

QString usageText()
{
    QString text = QStringLiteral("usage: velmo <group> <command> [arguments]\n"
                                  "       velmo --help | --version\n"
                                  "groups:\n");
    for (const CommandGroup& group : command_groups)
        text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(group.name), -9).arg(QString::fromLatin1(group.summary));
    text += QStringLiteral("'velmo <group> --help' describes the commands of a group.");
    return text;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void chooseDisplay()
{
    if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A command's output that did not reach standard output (a full disk, a closed pipe, a terminal
// that hung up) fails the command: a script reading it must not take a cut-off output for a whole
// one. A command that ended otherwise than in success keeps its own status (an interrupted run's
// 129 or 130, say), which tells more.
int outputWritten(int code, QTextStream& output, QTextStream& error)
{
    output.flush();
    if (output.status() == QTextStream::Ok) return code;
    error << "velmo: the output could not be written to standard output" << Qt::endl;
    return code != 0 ? code : 1;
}

int runGroup(const CommandGroup& group, const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    if (arguments.size() == 1 && (arguments[0] == u"--help" || arguments[0] == u"-h")) {
        output << group.usage() << Qt::endl;
        return outputWritten(0, output, error);
    }
    const HRESULT registered = workbench::registerHostClasses();
    if (FAILED(registered)) {
        error << "velmo: the host classes could not be registered (0x"
              << QString::number(static_cast<quint32>(registered), 16).toUpper() << ")" << Qt::endl;
        return 1;
    }
    const int code = group.run(arguments, output, error);
    workbench::revokeHostClasses();
    return outputWritten(code, output, error);
}

const CommandGroup* groupNamed(const QString& name)
{
    for (const CommandGroup& group : command_groups)
        if (name == QLatin1String(group.name)) return &group;
    return nullptr;
}

int run(const QStringList& allArguments, const CommandGroup* group)
{
    QTextStream output(stdout);
    QTextStream error(stderr);
    QStringList arguments = allArguments;
    arguments.removeFirst();

    const QString first = arguments.value(0);
    if (first == u"--help" || first == u"-h") {
        output << usageText() << Qt::endl;
        return 0;
    }
    if (first == u"--version") {
        output << "velmo " << VELMO_VERSION << Qt::endl;
        return 0;
    }
    if (group) {
        arguments.removeFirst();
        return runGroup(*group, arguments, output, error);
    }
    if (first.isEmpty()) error << usageText() << Qt::endl;
    else error << "velmo: unknown command group \"" << first << "\"\n" << usageText() << Qt::endl;
    return exit_usage;
}

// A group's help needs no window.
bool asksForHelp(int argc, char** argv)
{
    return argc == 3 && (qstrcmp(argv[2], "--help") == 0 || qstrcmp(argv[2], "-h") == 0);
}

// The arguments keep their bytes: a file name that is not UTF-8 reaches the file system as given
// (NativePath); where an argument becomes stored text, the command refuses it.
QStringList nativeArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(workbench::NativePath::decode(argv[i]));
    return arguments;
}

// velmo's few threads share one heap, so that what the report's thread frees serves the run's own
// thread as well; and every large buffer (a report's text, a file read) is returned to the system
// when it is freed, rather than kept by the heap for a later one of its size.
void keepMemorySmall()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    keepMemorySmall();
    const workbench::ToolkitMessages toolkitMessages;
    const CommandGroup* group = argc > 1 ? groupNamed(QString::fromLocal8Bit(argv[1])) : nullptr;
    // Alone on a desktop, velmo is the station a technician starts from.
    if (argc == 1 && hasDisplay()) {
        QApplication application(argc, argv);
        return run({QString::fromLocal8Bit(argv[0]), QStringLiteral("station")}, groupNamed(QStringLiteral("station")));
    }
    if (group && group->graphical && !asksForHelp(argc, argv)) {
        chooseDisplay();
        QApplication application(argc, argv);
        return run(nativeArguments(argc, argv), group);
    }
    QCoreApplication application(argc, argv);
    return run(nativeArguments(argc, argv), group);
}
