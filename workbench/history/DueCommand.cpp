/*
 * Lists the devices to retest up to a chosen day, as tab-separated text or CSV. listDue reads the
 * options, turns --within into a last day counted from today and leaves the choice of devices to
 * ResultsDatabase::dueBy. It prints the entries in the order they come, and an invalid date in an
 * entry stands for a device without one. Refusals are not caught here but pass to
 * CommandLine::guarded in run.
 */
#include "workbench/history/DueCommand.h"

#include "workbench/history/CommandLine.h"
#include "workbench/history/CsvText.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"

namespace workbench::history {

namespace {

// A hundred years of 365 days; a larger --within is refused as wrong usage.
constexpr int kMaxWithinDays = 36500;

int listDue(const QStringList& arguments, QTextStream& output)
{
    const CommandLine line(QStringLiteral("due"), arguments, {QStringLiteral("--database"), QStringLiteral("--within")},
                           {QStringLiteral("--csv")});
    // Unlike in the device command, there is no subcommand word among the arguments, so no
    // positional is expected.
    line.expectPositional(0, QString());
    int within = 0;
    if (const std::optional<QString> text = line.value(QStringLiteral("--within"))) {
        bool ok = false;
        // toInt clears ok for text that is not a whole number or does not fit an int, so "abc",
        // "1.5" and an empty value are refused like -1.
        within = text->toInt(&ok);
        if (!ok || within < 0 || within > kMaxWithinDays)
            line.wrongUsage(QStringLiteral("--within \"%1\" is not a number of days from 0 to %2").arg(text->left(40)).arg(kMaxWithinDays));
    }
    ResultsDatabase database(DatabaseAddress::chosen(line.value(QStringLiteral("--database")).value_or(QString())));
    // The day is taken in UTC, so near midnight it can differ from the local calendar day. The
    // same value serves for the query and for the overdue mark, which keeps them consistent if
    // midnight passes meanwhile.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const std::vector<ResultsDatabase::DueDevice> due = database.dueBy(today.addDays(within));
    const bool csv = line.flag(QStringLiteral("--csv"));
    if (csv)
        output << CsvText::row({QStringLiteral("id"), QStringLiteral("due"), QStringLiteral("last_tested"), QStringLiteral("interval_months"),
                                QStringLiteral("location"), QStringLiteral("owner")});
    else output << "id\tdue\tlast tested\tinterval\tlocation\towner\n";
    for (const ResultsDatabase::DueDevice& entry : due) {
        // The words "now" and "never" are for readers; CSV leaves the cell empty so that a date
        // column holds nothing but dates.
        const QString dueText = entry.due.isValid() ? entry.due.toString(Qt::ISODate) : (csv ? QString() : QStringLiteral("now"));
        const QString tested = entry.lastTested.isValid() ? entry.lastTested.date().toString(Qt::ISODate) : (csv ? QString() : QStringLiteral("never"));
        if (csv) {
            output << CsvText::row({entry.device.id, dueText, tested, QString::number(entry.device.intervalMonths), entry.device.location,
                                    entry.device.owner});
            continue;
        }
        // Strictly before today: a device due yesterday is marked, one due today is not. One
        // without a due date shows "now" and gets no mark. CSV rows carry no mark, since the due
        // column tells as much.
        const QString overdue = entry.due.isValid() && entry.due < today ? QStringLiteral(" (overdue)") : QString();
        output << entry.device.id << '\t' << dueText << overdue << '\t' << tested << '\t' << entry.device.intervalMonths << " months\t"
               << (entry.device.location.isEmpty() ? QStringLiteral("-") : entry.device.location) << '\t'
               << (entry.device.owner.isEmpty() ? QStringLiteral("-") : entry.device.owner) << '\n';
    }
    return 0;
}

} // namespace

int DueCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return CommandLine::guarded("due", output, error, [&] { return listDue(arguments, output); });
}

QString DueCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo due [--within DAYS] [--csv] [--database URL]\n"
        "The devices whose retest is due today or within DAYS: a device is due on the day of its last\n"
        "complete run plus its interval, and one never tested is due now. The never tested come first,\n"
        "then the oldest due date. --csv: the columns id, due, last_tested, interval_months, location,\n"
        "owner (due and last_tested empty for a device never tested).");
}

} // namespace workbench::history
