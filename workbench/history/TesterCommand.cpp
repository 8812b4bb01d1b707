/*
 * Turns the arguments of the tester command into a read or a change of the testers' register.
 * run() passes them through CommandLine::guarded to dispatchTester(), which picks set or list by
 * the first argument and gives each its own list of accepted options. Both open the database that
 * --database chooses and write their result as text to the output stream.
 */
#include "workbench/history/TesterCommand.h"

#include "workbench/history/CommandLine.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"

namespace workbench::history {

namespace {

const QString kTesterDatabaseOption = QStringLiteral("--database");
const QString kCalibrationDueOption = QStringLiteral("--calibration-due");
const QString kTesterModelOption = QStringLiteral("--model");

ResultsDatabase openedFor(const CommandLine& line)
{
    return ResultsDatabase(DatabaseAddress::chosen(line.value(kTesterDatabaseOption).value_or(QString())));
}

int setTester(const CommandLine& line, QTextStream& output)
{
    // The command word counts as a positional too: in "set A123" the serial number is the second,
    // at index 1.
    line.expectPositional(2, QStringLiteral("the tester's serial number"));
    const QString& serial = CommandLine::storable(line.positional()[1], QStringLiteral("the tester's serial number"));
    const std::optional<QString> due = line.value(kCalibrationDueOption);
    if (!due) line.wrongUsage(QStringLiteral("set needs --calibration-due YYYY-MM-DD"));
    const QDate date = QDate::fromString(*due, Qt::ISODate);
    // The length is checked beside the parse so that only the full form passes: 2025-03-01 is
    // taken, 2025-3-1 with its 8 characters is refused, and 2025-02-30 has the length but is no
    // date.
    if (!date.isValid() || due->size() != 10)
        refuse(QStringLiteral("the calibration due date \"%1\" is no date YYYY-MM-DD").arg(due->left(80)));
    // Opened only once the serial number and the date have passed, so a mistyped date touches no
    // database.
    ResultsDatabase database = openedFor(line);
    // setTester() is handed a whole record, so the stored one is read first to keep a model that
    // is not given; an unknown serial number starts with an empty model.
    TesterRecord tester = database.tester(serial).value_or(TesterRecord{serial, {}, {}});
    if (const std::optional<QString> model = line.value(kTesterModelOption))
        tester.model = CommandLine::storable(*model, kTesterModelOption);
    tester.calibrationDue = date;
    database.setTester(tester);
    output << "tester " << serial << ": calibration due " << date.toString(Qt::ISODate) << '\n';
    return 0;
}

int listTesters(const CommandLine& line, QTextStream& output)
{
    line.expectPositional(1, QString());
    ResultsDatabase database = openedFor(line);
    const QDate today = QDate::currentDate();
    output << "serial\tmodel\tcalibration due\n";
    for (const TesterRecord& tester : database.testers()) {
        const QString due = tester.calibrationDue.isValid() ? tester.calibrationDue.toString(Qt::ISODate) : QStringLiteral("-");
        // The due date itself is not yet overdue: on 2025-03-01 a tester due that day is not
        // marked, one due 2025-02-28 is. Without a date there is no mark.
        const QString overdue = tester.calibrationDue.isValid() && tester.calibrationDue < today ? QStringLiteral(" (overdue)") : QString();
        output << tester.serial << '\t' << (tester.model.isEmpty() ? QStringLiteral("-") : tester.model) << '\t' << due << overdue << '\n';
    }
    return 0;
}

int dispatchTester(const QStringList& arguments, QTextStream& output)
{
    // value(0) gives an empty string for an empty list, which leads to the message for a missing
    // command below.
    const QString command = arguments.value(0);
    if (command == u"set")
        return setTester(CommandLine(QStringLiteral("tester"), arguments,
                                     {kTesterDatabaseOption, kCalibrationDueOption, kTesterModelOption}, {}),
                         output);
    if (command == u"list") return listTesters(CommandLine(QStringLiteral("tester"), arguments, {kTesterDatabaseOption}, {}), output);
    refuse(command.isEmpty() ? QStringLiteral("no command given (velmo tester --help tells the usage)")
                             : QStringLiteral("unknown command \"%1\" (velmo tester --help tells the usage)").arg(command.left(80)));
}

} // namespace

int TesterCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return CommandLine::guarded("tester", output, error, [&] { return dispatchTester(arguments, output); });
}

QString TesterCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo tester set SERIAL --calibration-due YYYY-MM-DD [--model MODEL]\n"
        "       velmo tester list\n"
        "The register of the testers: SERIAL is the serial number the tester reports. set adds the tester\n"
        "or changes its calibration due date (and its model, when given). A run whose tester is overdue,\n"
        "or has no date here, says so when it starts and on its record; velmo run --require-calibrated\n"
        "refuses it. Every command takes --database URL (as velmo device does).");
}

} // namespace workbench::history
