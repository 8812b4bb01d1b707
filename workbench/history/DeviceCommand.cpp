/*
 * Carries out the register's subcommands against the results database. run passes a lambda to
 * CommandLine::guarded; dispatchDevice picks the handler by the first argument and gives it a
 * CommandLine that knows just the options this subcommand takes. The handler checks its positional
 * arguments, opens the database chosen by --database and then reads or writes DeviceRecords.
 * Values from options and from CSV cells both reach a record through DeviceRecord::setField, so
 * the same rules hold for both. Refusals are thrown as HistoryError and leave the handlers, except
 * that devicesOfFile catches them to add the file and line.
 */
#include "workbench/history/DeviceCommand.h"

#include "workbench/history/CommandLine.h"
#include "workbench/history/CsvText.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/services/files/DurableFile.h"
#include "workbench/services/files/InputFile.h"

#include <QFileInfo>

#include <array>
#include <set>
#include <string_view>

namespace workbench::history {

namespace {

// Pairs a command line option with the stored name of the field it sets; both are turned into
// QString where they are used.
struct FieldOption {
    const char* option;
    const char* field;
};

// A field must be listed here to be settable by add and edit; id is absent because it is a
// positional argument. The name on the right has to be one that DeviceRecord::setField knows, or
// using the option ends in a refusal.
constexpr std::array kFieldOptions{
    FieldOption{"--serial", "serial_number"},       FieldOption{"--manufacturer", "manufacturer"},
    FieldOption{"--model", "model"},                FieldOption{"--type", "type"},
    FieldOption{"--location", "location"},          FieldOption{"--owner", "owner"},
    FieldOption{"--class", "protection_class"},     FieldOption{"--applied-part", "applied_part"},
    FieldOption{"--interval", "interval_months"},   FieldOption{"--procedure", "procedure"},
    FieldOption{"--note", "notes"},
};

const QString kDatabaseOption = QStringLiteral("--database");

// Derived from the table, so a new entry in kFieldOptions is both accepted and applied without a
// second list to keep in step.
QStringList fieldOptionNames()
{
    QStringList names{kDatabaseOption};
    for (const FieldOption& option : kFieldOptions) names.append(QString::fromLatin1(option.option));
    return names;
}

// Overwrites just the fields whose option was given. This lets edit start from the stored record
// and keep the rest, while add starts from a default record with its interval of 24 months.
void applyOptions(const CommandLine& line, DeviceRecord& device)
{
    for (const FieldOption& option : kFieldOptions) {
        const std::optional<QString> value = line.value(QString::fromLatin1(option.option));
        if (!value) continue;
        CommandLine::storable(*value, QString::fromLatin1(option.option));
        // A procedure typed relative to this folder is found from any other folder too.
        const bool procedure = option.field == std::string_view("procedure") && !value->isEmpty();
        // The field name is compared through string_view because == on two const char pointers
        // would compare addresses. An empty procedure is stored as it is, not made into a path.
        device.setField(QString::fromLatin1(option.field), procedure ? QFileInfo(*value).absoluteFilePath() : *value);
    }
}

int addOrEdit(const CommandLine& line, bool add, QTextStream& output)
{
    // The subcommand word counts as a positional too: "add D-7" has two, and the id is at index 1.
    line.expectPositional(2, QStringLiteral("the device's id"));
    const QString& id = CommandLine::storable(line.positional()[1], QStringLiteral("the device's id"));
    ResultsDatabase database(DatabaseAddress::chosen(line.value(kDatabaseOption).value_or(QString())));
    DeviceRecord device;
    if (!add) {
        // An edit builds on the stored record. refuse throws, so *stored is not reached without a
        // value.
        const std::optional<DeviceRecord> stored = database.device(id);
        if (!stored) refuse(QStringLiteral("there is no device \"%1\" (velmo device add makes it)").arg(id.left(80)));
        device = *stored;
    }
    // Going through setField applies the id rules (not empty, length, no blanks at the ends, no
    // tab) before anything is written.
    device.setField(QStringLiteral("id"), id);
    applyOptions(line, device);
    if (add) database.addDevice(device);
    else database.updateDevice(device);
    output << (add ? "added device " : "changed device ") << id << '\n';
    return 0;
}

// Takes the values in the order of fieldNames(), the list that also makes the header row, so
// values and headings stay aligned. The reference run is not among those names and so is not
// exported.
QStringList csvFields(const DeviceRecord& device)
{
    QStringList fields;
    for (const QString& name : DeviceRecord::fieldNames()) fields.append(device.field(name));
    return fields;
}

int list(const CommandLine& line, QTextStream& output)
{
    line.expectPositional(1, QString());
    ResultsDatabase database(DatabaseAddress::chosen(line.value(kDatabaseOption).value_or(QString())));
    const std::vector<DeviceRecord> devices = database.devices();
    // Here --csv is a flag and the rows go to the output; export takes the same option with a file
    // name.
    if (line.flag(QStringLiteral("--csv"))) {
        output << CsvText::row(DeviceRecord::fieldNames());
        for (const DeviceRecord& device : devices) output << CsvText::row(csvFields(device));
        return 0;
    }
    output << "id\tserial number\tmanufacturer\tmodel\tclass\tapplied part\tinterval\tlocation\n";
    // Keeps an empty column visible in the tab-separated text; the CSV rows above leave it empty.
    const auto dash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    for (const DeviceRecord& device : devices)
        output << device.id << '\t' << dash(device.serialNumber) << '\t' << dash(device.manufacturer) << '\t'
               << dash(device.model) << '\t' << dash(device.protectionClass) << '\t' << dash(device.appliedPart) << '\t'
               << device.intervalMonths << " months\t" << dash(device.location) << '\n';
    return 0;
}

int show(const CommandLine& line, QTextStream& output)
{
    line.expectPositional(2, QStringLiteral("the device's id"));
    const QString& id = line.positional()[1];
    ResultsDatabase database(DatabaseAddress::chosen(line.value(kDatabaseOption).value_or(QString())));
    const std::optional<DeviceRecord> device = database.device(id);
    if (!device) refuse(QStringLiteral("there is no device \"%1\" (velmo device add makes it)").arg(id.left(80)));
    for (const QString& name : DeviceRecord::fieldNames()) output << name << ": " << device->field(name) << '\n';
    const QString reference = database.referenceRunOf(id);
    // "(set)" marks a reference stored for the device; a run that serves because it is the first
    // complete one is printed without it.
    output << "reference_run: " << (reference.isEmpty() ? QStringLiteral("none (no complete run)") : reference)
           << (device->referenceRun.isEmpty() || reference.isEmpty() ? "" : " (set)") << '\n';
    // dueBy is asked with a date far ahead so that a retest years away is still in its answer. The
    // answer covers other devices too, hence the filter by id in the loop.
    const std::vector<ResultsDatabase::DueDevice> due = database.dueBy(QDate(9999, 12, 31));
    for (const ResultsDatabase::DueDevice& entry : due) {
        if (entry.device.id != id) continue;
        output << "last_tested: " << (entry.lastTested.isValid() ? ResultsDatabase::timeText(entry.lastTested) : QStringLiteral("never")) << '\n';
        output << "due: " << (entry.due.isValid() ? entry.due.toString(Qt::ISODate) : QStringLiteral("now (never tested)")) << '\n';
    }
    return 0;
}

// Turns the whole file into records before anything is written: the first bad row throws, so
// import does not get as far as importDevices. The database is just read here, for the stored
// fields of known devices.
std::vector<DeviceRecord> devicesOfFile(const QString& path, ResultsDatabase& database)
{
    QString problem;
    const std::optional<QByteArray> bytes = InputFile::read(path, problem);
    if (!bytes) fail(QStringLiteral("cannot read %1").arg(problem));
    QString text = QString::fromUtf8(*bytes);
    // Invalid bytes decode to replacement characters, which encode back to different bytes, so the
    // round trip reveals them. Decoding also drops a leading byte order mark, which would make the
    // comparison fail for good text, so such a file is exempt.
    if (text.toUtf8() != *bytes && !bytes->startsWith("\xEF\xBB\xBF")) refuse(QStringLiteral("%1 is not UTF-8 text").arg(path));
    std::vector<CsvText::Record> records;
    try {
        records = CsvText::parse(text);
    } catch (const HistoryError& failure) {
        // parse is given the text alone, so the path is put in front of its message here.
        refuse(QStringLiteral("%1 %2").arg(path, failure.message()));
    }
    if (records.empty()) refuse(QStringLiteral("%1 is empty: its first line names the fields").arg(path));
    const QStringList header = records.front().fields;
    // Unknown names are refused rather than skipped, so a misspelled heading cannot silently lose
    // a column.
    for (const QString& name : header)
        if (!DeviceRecord::isField(name.trimmed()))
            refuse(QStringLiteral("%1 line 1: \"%2\" is not a field of a device (%3)").arg(path, name.left(40), DeviceRecord::fieldNames().join(QStringLiteral(", "))));
    if (!header.contains(QStringLiteral("id"))) refuse(QStringLiteral("%1 line 1: the header names no \"id\" field").arg(path));
    std::vector<DeviceRecord> devices;
    std::set<QString> seen;
    // Record 0 is the header. A file with nothing but a header gives an empty list, reported as 0
    // devices.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CsvText::Record& record = records[i];
        try {
            // Must come before the cells are indexed by column: a row shorter than the header
            // would be read past its end. The refusals in this block are caught below and get the
            // path and line number.
            if (record.fields.size() != header.size())
                refuse(QStringLiteral("%1 fields, the header has %2").arg(record.fields.size()).arg(header.size()));
            const QString id = record.fields[header.indexOf(QStringLiteral("id"))];
            // insert returns false in second for an id already seen. Two rows for one device would
            // both start from the stored record, so the later one would not include the earlier
            // one's changes.
            if (!seen.insert(id).second) refuse(QStringLiteral("the device \"%1\" is on an earlier line too").arg(id.left(80)));
            // A known device starts from its stored fields, so a column the header lacks keeps its
            // value: with the header "id,location" a row changes the location and leaves the owner
            // alone. A column that is present overwrites even with an empty cell, and an empty
            // interval_months becomes 24.
            DeviceRecord device = database.device(id).value_or(DeviceRecord{});
            device.setField(QStringLiteral("id"), id);
            for (qsizetype column = 0; column < header.size(); ++column) device.setField(header[column].trimmed(), record.fields[column]);
            devices.push_back(std::move(device));
        } catch (const HistoryError& failure) {
            refuse(QStringLiteral("%1 line %2: %3; nothing is imported").arg(path).arg(record.line).arg(failure.message()));
        }
    }
    return devices;
}

int import(const CommandLine& line, QTextStream& output)
{
    line.expectPositional(2, QStringLiteral("the CSV file"));
    ResultsDatabase database(DatabaseAddress::chosen(line.value(kDatabaseOption).value_or(QString())));
    const std::vector<DeviceRecord> devices = devicesOfFile(line.positional()[1], database);
    // Counted before importDevices, since afterwards the new ids would be found as well. Five rows
    // with two unknown ids give "imported 5 devices (2 added, 3 changed)".
    int added = 0;
    for (const DeviceRecord& device : devices)
        if (!database.device(device.id)) ++added;
    database.importDevices(devices);
    output << "imported " << devices.size() << " devices (" << added << " added, " << devices.size() - added << " changed)\n";
    return 0;
}

int exportDevices(const CommandLine& line, QTextStream& output)
{
    line.expectPositional(1, QString());
    const std::optional<QString> file = line.value(QStringLiteral("--csv"));
    // This must not return, because *file is read below.
    if (!file) line.wrongUsage(QStringLiteral("--csv FILE is missing"));
    ResultsDatabase database(DatabaseAddress::chosen(line.value(kDatabaseOption).value_or(QString())));
    const std::vector<DeviceRecord> devices = database.devices();
    QString text = CsvText::row(DeviceRecord::fieldNames());
    for (const DeviceRecord& device : devices) text += CsvText::row(csvFields(device));
    // For "-" the output gets the CSV alone, without the summary line, so that another program can
    // read it.
    if (*file == u"-") {
        output << text;
        return 0;
    }
    DurableFile::writeOrThrow(*file, text.toUtf8());
    output << "exported " << devices.size() << " devices to " << *file << '\n';
    return 0;
}

int dispatchDevice(const QStringList& arguments, QTextStream& output)
{
    // value(0) gives an empty string for an empty list, where operator[] would go out of range;
    // the refusal at the end uses it to tell a missing command from an unknown one.
    const QString command = arguments.value(0);
    if (command == u"add" || command == u"edit")
        return addOrEdit(CommandLine(QStringLiteral("device"), arguments, fieldOptionNames(), {}), command == u"add", output);
    if (command == u"list") return list(CommandLine(QStringLiteral("device"), arguments, {kDatabaseOption}, {QStringLiteral("--csv")}), output);
    if (command == u"show") return show(CommandLine(QStringLiteral("device"), arguments, {kDatabaseOption}, {}), output);
    if (command == u"import") return import(CommandLine(QStringLiteral("device"), arguments, {kDatabaseOption}, {}), output);
    if (command == u"export")
        return exportDevices(CommandLine(QStringLiteral("device"), arguments, {kDatabaseOption, QStringLiteral("--csv")}, {}), output);
    refuse(command.isEmpty() ? QStringLiteral("no command given (velmo device --help tells the usage)")
                             : QStringLiteral("unknown command \"%1\" (velmo device --help tells the usage)").arg(command.left(80)));
}

} // namespace

int DeviceCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return CommandLine::guarded("device", output, error, [&] { return dispatchDevice(arguments, output); });
}

// The interval, the classes, the applied parts and the field names are spelled out here by hand,
// so a change to DeviceRecord's constants or names has to be repeated in this text.
QString DeviceCommand::usageText()
{
    return QStringLiteral(
        "usage: velmo device add ID [--serial S] [--manufacturer M] [--model M] [--type T] [--location L]\n"
        "                           [--owner O] [--class I|II|IP] [--applied-part none|B|BF|CF]\n"
        "                           [--interval MONTHS] [--procedure FILE] [--note TEXT]\n"
        "       velmo device edit ID [the options of add]\n"
        "       velmo device list [--csv]\n"
        "       velmo device show ID\n"
        "       velmo device import FILE.csv\n"
        "       velmo device export --csv FILE\n"
        "The register of the devices: ID is the identification (asset or inventory number). add refuses an\n"
        "ID that is there; edit changes the fields given and keeps the others. The retest interval is 24\n"
        "months unless given; --procedure is kept as an absolute path, the default procedure of velmo run\n"
        "--device. import reads a CSV file whose first line names the fields (id, serial_number,\n"
        "manufacturer, model, type, location, owner, protection_class, applied_part, interval_months,\n"
        "procedure, notes; id is needed), adds the devices that are new and changes those that are there;\n"
        "a bad row names its line, and then nothing is imported. export writes every device so (\"-\":\n"
        "standard output). Every command takes --database URL: the results database (else\n"
        "$VELMO_RESULTS_DB, else $XDG_DATA_HOME/velmo/results.sqlite3); a PostgreSQL server is\n"
        "postgresql://[user@]host[:port]/dbname, its password from PGPASSWORD or ~/.pgpass.");
}

} // namespace workbench::history
