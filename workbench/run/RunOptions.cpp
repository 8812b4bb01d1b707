/*
 * Turns the argument list of a run into a RunOptions, and builds the default results path and the
 * usage text. parse walks the arguments once, splits each option into name and value, and hands
 * the pair to apply, which picks the field; the small setters below it refuse repeated, empty or
 * misspelled values. An empty string in a field means "not given", and the checks for repeats rest
 * on that. The first mistake ends the parse with a one-line message in `problem`. No file is
 * opened here: paths are stored as they were typed.
 */
#include "workbench/run/RunOptions.h"

#include "workbench/run/DeviceKind.h"

#include <QFileInfo>

namespace workbench {

namespace {

// Tells whether the option must have a value, from "=" or from the next argument. This list and
// the chain in apply belong together: a name added here but not there would fall through to
// apply's last line and be stored as the simulator's log. --simulate is absent because its value
// is optional and parse handles it first.
bool takesValue(const QString& name)
{
    static const QStringList valued = {QStringLiteral("--standard"), QStringLiteral("--standards"), QStringLiteral("--dut"),    QStringLiteral("--operator"),
                                       QStringLiteral("--results"),  QStringLiteral("--report"),    QStringLiteral("--junit"), QStringLiteral("--sim-log"),
                                       QStringLiteral("--pictures"), QStringLiteral("--device"),    QStringLiteral("--technician"),
                                       QStringLiteral("--database"), QStringLiteral("--class"),     QStringLiteral("--applied-part")};
    return valued.contains(name);
}

// Files the path under its format, so one PDF and one HTML report can stand side by side while a
// second of the same format is refused.
bool setReport(RunOptions& options, const QString& path, QString& problem)
{
    // Only the text after the last dot counts, in lower case: "run.2.PDF" gives "pdf". A path
    // without a dot gives an empty suffix and is refused below.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString* target = nullptr;
    if (suffix == u"pdf") target = &options.pdfReport;
    else if (suffix == u"html" || suffix == u"htm") target = &options.htmlReport;
    if (!target) {
        problem = QStringLiteral("the report \"%1\" must end in .pdf or .html").arg(path);
        return false;
    }
    // "html" and "htm" share one field, so a.html followed by b.htm is refused with "--report htm
    // given twice".
    if (!target->isEmpty()) {
        problem = QStringLiteral("--report %1 given twice").arg(suffix);
        return false;
    }
    *target = path;
    return true;
}

// Stores a value that may be given once. It changes `target` only on success and otherwise sets
// `problem`.
bool setOnce(QString& target, const QString& name, const QString& value, QString& problem)
{
    if (!target.isEmpty()) {
        problem = QStringLiteral("%1 given twice").arg(name);
        return false;
    }
    // An empty value, as from "--dut=", must not be stored: it would look like an option never
    // given, and a second one would pass the check above.
    if (value.isEmpty()) {
        problem = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    target = value;
    return true;
}

// Like setOnce, for options with a fixed set of words. `spelled` is the word as DeviceKind writes
// it, or nothing when it does not know `value`; the field receives that spelling and not the typed
// one.
bool setSpelled(QString& target, const QString& name, const QString& value, const std::optional<QString>& spelled,
                const QStringList& allowed, QString& problem)
{
    // An empty value passes this check on purpose, so that setOnce answers it with "needs a value"
    // instead of the list of allowed words. The message quotes at most 40 characters of a wrong
    // value.
    if (!spelled && !value.isEmpty()) {
        problem = QStringLiteral("%1 \"%2\" is none of %3").arg(name, value.left(40), allowed.join(QStringLiteral(", ")));
        return false;
    }
    return setOnce(target, name, spelled.value_or(QString()), problem);
}

// Stores one option's value in its field. It expects a name that takesValue accepted, since it has
// no answer for an unknown one.
bool apply(RunOptions& options, const QString& name, const QString& value, QString& problem)
{
    if (name == u"--standard") {
        if (value.isEmpty()) {
            problem = QStringLiteral("--standard needs a name");
            return false;
        }
        // The one option that gathers its values: they stay in the order given, and a name given
        // twice is kept twice.
        options.standards.append(value);
        return true;
    }
    if (name == u"--report") return setReport(options, value, problem);
    if (name == u"--standards") return setOnce(options.standardsFile, name, value, problem);
    if (name == u"--dut") return setOnce(options.device, name, value, problem);
    if (name == u"--device") return setOnce(options.deviceId, name, value, problem);
    if (name == u"--class")
        return setSpelled(options.protectionClass, name, value, DeviceKind::spelledClass(value), DeviceKind::protectionClasses(), problem);
    if (name == u"--applied-part")
        return setSpelled(options.appliedPart, name, value, DeviceKind::spelledPart(value), DeviceKind::appliedParts(), problem);
    if (name == u"--technician") return setOnce(options.technician, name, value, problem);
    if (name == u"--database") return setOnce(options.database, name, value, problem);
    if (name == u"--operator") return setOnce(options.operatorMode, name, value, problem);
    if (name == u"--results") return setOnce(options.results, name, value, problem);
    if (name == u"--junit") return setOnce(options.junit, name, value, problem);
    if (name == u"--pictures") return setOnce(options.pictures, name, value, problem);
    // What is left of takesValue's names is --sim-log.
    return setOnce(options.simulatorLog, name, value, problem);
}

} // namespace

// Options and the procedure may come in any order, so rules that join two options wait until the
// loop is done.
std::optional<RunOptions> RunOptions::parse(const QStringList& arguments, QString& problem)
{
    RunOptions options;
    // The loop runs by index because an option may also consume the argument after it.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(u"--")) {
            if (!options.procedure.isEmpty()) {
                problem = QStringLiteral("one procedure only (\"%1\" and \"%2\")").arg(options.procedure, argument);
                return std::nullopt;
            }
            options.procedure = argument;
            continue;
        }
        // The first "=" splits the argument, so "--dut=a=b" gives the name "--dut" and the value
        // "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (name == u"--simulate") {
            if (options.simulate) {
                problem = QStringLiteral("--simulate given twice");
                return std::nullopt;
            }
            options.simulate = true;
            // After "=" any text is taken as the scenario, and an empty one leaves the default.
            // Without "=" the next argument is taken only if it ends in ".scn", in lower case;
            // otherwise the loop reads it next as a procedure or an option.
            if (equals >= 0) options.scenario = argument.mid(equals + 1);
            else if (i + 1 < arguments.size() && arguments[i + 1].endsWith(u".scn")) options.scenario = arguments[++i];
            continue;
        }
        if (!takesValue(name)) {
            problem = QStringLiteral("unknown option \"%1\"").arg(name);
            return std::nullopt;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: in "--dut --junit" the device's
            // text becomes "--junit".
            value = arguments[++i];
        } else {
            problem = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        if (!apply(options, name, value, problem)) return std::nullopt;
    }
    if (options.procedure.isEmpty() && options.deviceId.isEmpty()) {
        problem = QStringLiteral("no procedure file given (nor a --device whose procedure to run)");
        return std::nullopt;
    }
    if (!options.simulatorLog.isEmpty() && !options.simulate) {
        problem = QStringLiteral("--sim-log needs --simulate");
        return std::nullopt;
    }
    return options;
}

// Only the device's text is cleaned; `folder` and `runId` enter the path as they are. For example
// ".ESU 42/7" becomes ".ESU_42_7" and then "device.ESU_42_7".
QString RunOptions::defaultResultsPath(const QString& folder, const QDate& date, const QString& device, const QString& runId)
{
    // Long enough to tell devices apart, short enough for any file system's names.
    constexpr qsizetype kMostDeviceCharacters = 64;
    QString name;
    for (const QChar c : device.left(kMostDeviceCharacters)) {
        // Only ASCII letters and digits and these three signs stay. The test goes by UTF-16 unit,
        // so "é" becomes one "_" and a character outside the basic plane becomes two.
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                           c == u'.' || c == u'_';
        name.append(plain ? c : u'_');
    }
    // An empty device gives just "device", so the name's middle part is never empty.
    if (name.isEmpty() || name.startsWith(u'.')) name.prepend(QStringLiteral("device"));
    // One arg call with all four texts fills the places in a single pass, so a "%2" within the
    // folder's name is not taken for a place.
    return QStringLiteral("%1/%2_%3_%4.results.xml").arg(folder, date.toString(Qt::ISODate), name, runId);
}

// The text is written by hand and not derived from takesValue or apply, so a changed option has to
// be changed here too. It ends without a line break.
QString RunOptions::usageText()
{
    return QStringLiteral(
        "usage: velmo run [PROCEDURE.xml] [options]\n"
        "Performs the procedure's tests one after the other in the test guide window, judges them\n"
        "against the chosen standards, stores the results after every test in the results file and\n"
        "the results history (velmo history), and writes the reports.\n"
        "options:\n"
        "  --device ID          the device's record in the register (velmo device add); without a\n"
        "                       procedure the run performs the device's default procedure\n"
        "  --technician NAME    who tests (default: $VELMO_TECHNICIAN, else the account's full name)\n"
        "  --database URL       the results history (default: $VELMO_RESULTS_DB, else\n"
        "                       $XDG_DATA_HOME/velmo/results.sqlite3); a server that cannot be\n"
        "                       reached leaves the run in the local spool (velmo results sync)\n"
        "  --class I|II|IP      the device's protection class (IP: internally powered) and the\n"
        "  --applied-part none|B|BF|CF  type of its applied parts (default: its record of --device):\n"
        "                       where the standards file's limits depend on them, each test is\n"
        "                       judged by the device's limit when that is stricter than its own;\n"
        "                       where they are not known and the limits differ by them, by the\n"
        "                       strictest (said on standard error)\n"
        "  --standard NAME      judge against this standard (its short or full name; repeatable;\n"
        "                       default: every standard of the standards file)\n"
        "  --standards FILE     the standards file (default: share/velmo/standards.xml of the installation)\n"
        "  --dut TEXT           the identification of the device under test\n"
        "  --operator auto      unattended: run each test, go on with the next, acknowledge tester\n"
        "                       messages, never confirm an abort, answer an inspection's items passed\n"
        "  --operator SCRIPT    operator actions from a file, one a line: run, stop, next, prev, skip,\n"
        "                       na, abort yes|no, calibrate SERIAL, wait MS, expect STATUS,\n"
        "                       check N passed|failed|na [REMARK] (an inspection's item N)\n"
        "                       (without --operator a person operates the windows; needs a display)\n"
        "  --simulate [FILE.scn] run against vorn-sim on a pseudo-terminal, assigned to \"VORN(IN)\"\n"
        "                       for this run only (default scenario: a passing class I device)\n"
        "  --sim-log FILE       with --simulate: the simulator's log of every frame\n"
        "  --results FILE       the results (default: a new file in $XDG_DATA_HOME/velmo/runs/ named\n"
        "                       after the date, the device and the run's id)\n"
        "  --report FILE.pdf|FILE.html  the report, A4 PDF or one self-contained HTML file (both allowed)\n"
        "  --junit FILE         one JUnit test case per test\n"
        "  --pictures DIR       pictures of each test guide window after its run (guide-N.png) and\n"
        "                       of the report's pages (report-N.png), for documentation\n"
        "before the first command the run refuses (exit 2, one line each) an element of the procedure\n"
        "that cannot be loaded, a test that holds no limit of a chosen standard where the standards\n"
        "file gives its family one (velmo create gives new tests those limits), and, without\n"
        "--simulate, a tester port that velmo doctor finds not ready, two files of the run that are one\n"
        "(symbolic links followed: an output over another or over the procedure) and an output that\n"
        "another run is writing (it names that run's process), and a --device the register does not\n"
        "hold (with the velmo device add line to add it). The results of the procedure\n"
        "file are not kept: a results file performed again starts with every test not run.\n"
        "exit status: 0 everything passed (or was not applicable or skipped), 1 a test failed, was\n"
        "aborted or could not be run, or an output (a report, the results history) could not be\n"
        "written, 2 wrong usage or a setup error, 129 the terminal hung up\n"
        "(SIGHUP), 130 interrupted (SIGINT, SIGTERM); an interrupted run stops the running test,\n"
        "stores its results (\"interrupted\") and writes its reports");
}

} // namespace workbench
