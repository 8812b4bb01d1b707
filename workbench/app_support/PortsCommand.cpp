/*
 * Lists the machine's serial ports with the device identifiers assigned to them, and assigns or
 * removes such identifiers. Control enters at run, goes through dispatchPorts, which settles the
 * command and its argument count, and ends in list, assign or unassign, which share one
 * PortAssignments over one registry store. The checks throw a CommandFailure through failWith, so
 * each helper counts on failWith not returning, and run alone turns failures into messages and
 * exit codes. Arguments are checked before the assignments are changed, so a refused command
 * leaves them as they were.
 */
#include "workbench/app_support/PortsCommand.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/services/comms/PortAssignments.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <map>
#include <vector>

namespace workbench {

namespace {

// Paths compare by the file they lead to: /dev/serial/by-id/... and /dev/ttyUSB0 are one port.
QString identityOf(const QString& path)
{
    // canonicalFilePath resolves symbolic links but gives an empty string for a path that does not
    // exist. The cleaned path then serves as the key, so two assignments to the same absent
    // adapter still meet in one row.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// One output line of list: a port the system reports, or an assigned path it does not. Each entry
// of devices is an "identifier=port" text.
struct Row {
    QString path;
    QString description;
    QString serialNumber;
    QStringList devices;
};

// Works in two passes: the system's ports become rows first, then each assignment joins the row of
// its port or adds a row of its own.
int list(PortAssignments& assignments, QTextStream& output)
{
    std::vector<Row> rows;
    // Holds indexes, not pointers, because rows grows in both loops and may move its elements.
    std::map<QString, std::size_t> rowOfIdentity;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        rowOfIdentity[identityOf(info.systemLocation())] = rows.size();
        rows.push_back({info.systemLocation(), info.description(), info.serialNumber(), {}});
    }
    for (const PortAssignments::Assignment& assignment : assignments.all()) {
        const QString device = QStringLiteral("%1=%2").arg(fromUtf8(assignment.device)).arg(assignment.port);
        // An assignment without a path has nothing to compare, so it gets its own row and stays
        // out of rowOfIdentity; two of them make two rows.
        if (assignment.path.empty()) {
            rows.push_back({QStringLiteral("(no path)"), {}, {}, {device}});
            continue;
        }
        const QString path = fromUtf8(assignment.path);
        const QString identity = identityOf(path);
        auto found = rowOfIdentity.find(identity);
        if (found == rowOfIdentity.end()) {
            // Reached when the system lists no such port. A problem with the path is shown as the
            // reason it is missing; a path without one, such as a pseudo-terminal, is only "(not
            // listed)".
            const std::optional<QString> problem = PortAssignments::pathProblem(path);
            const QString description = problem ? QStringLiteral("(missing: %1)").arg(*problem) : QStringLiteral("(not listed)");
            // rows.size() is the index of the row pushed next, so this has to come before the
            // push_back. Recording it lets a later assignment with the same identity join that
            // row.
            found = rowOfIdentity.emplace(identity, rows.size()).first;
            rows.push_back({path, description, {}, {}});
        }
        rows[found->second].devices.append(device);
    }
    output << "path\tdescription\tserial number\tdevices\n";
    for (const Row& row : rows)
        output << row.path << '\t' << orDash(row.description) << '\t' << orDash(row.serialNumber) << '\t'
               << orDash(row.devices.join(u' ')) << '\n';
    return PortsCommand::success;
}

// "ttyUSB0" becomes "/dev/ttyUSB0"; anything with a slash is made absolute against the working
// directory and cleaned of "." and "..". Symbolic links are not resolved, so a
// /dev/serial/by-id/... path is passed on under that name.
QString devicePath(const QString& argument)
{
    if (!argument.contains(u'/')) return QStringLiteral("/dev/") + argument;
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}

std::string checkedDevice(const QString& device)
{
    // Called for its check alone; the result is not used.
    storableText(device, QStringLiteral("the device identifier"), PortsCommand::usage);
    if (device.isEmpty()) failWith(PortsCommand::usage, QStringLiteral("the device identifier is empty"));
    // A tab (0x09) or a line feed (0x0A) in an identifier would break the tab-separated lines that
    // list prints.
    for (QChar c : device)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            failWith(PortsCommand::usage, QStringLiteral("the device identifier holds a control character"));
    return device.toStdString();
}

// A device that is not there (an adapter not plugged in yet) may be assigned with --force; one that
// is there and is no terminal never.
void checkTerminal(const QString& path, bool force)
{
    const std::optional<QString> problem = PortAssignments::terminalProblem(path);
    if (!problem) return;
    // exists follows symbolic links, so a link whose target is gone counts as absent too.
    const bool absent = !QFileInfo::exists(path);
    if (force && absent) return;
    QString message = QStringLiteral("cannot assign %1: %2").arg(path, *problem);
    // Only an absent path gets the hint, since --force changes nothing for one that exists.
    if (absent) message += QStringLiteral(" (--force assigns a device that is not present yet)");
    failWith(PortsCommand::failure, message);
}

int assign(PortAssignments& assignments, const QString& device, const QString& argument, bool force,
           QTextStream& output)
{
    const std::string id = checkedDevice(device);
    // Has to come before devicePath, which would turn an empty argument into "/dev/".
    if (argument.isEmpty()) failWith(PortsCommand::usage, QStringLiteral("the path is empty"));
    storableText(argument, QStringLiteral("the path"), PortsCommand::usage);
    const QString path = devicePath(argument);
    checkTerminal(path, force);
    const std::int32_t port = assignments.assign(id, path.toStdString());
    output << device << ": port " << port << " = " << path << '\n';
    return PortsCommand::success;
}

int unassign(PortAssignments& assignments, const QString& device, QTextStream& output)
{
    const std::string id = checkedDevice(device);
    // Read before the removal, after which the number could no longer be looked up for the
    // message.
    const std::int32_t port = assignments.portOf(id);
    if (!assignments.unassign(id)) failWith(PortsCommand::failure, QStringLiteral("%1 has no port").arg(excerpt(device)));
    output << device << ": unassigned";
    if (port >= 1) output << " (was port " << port << ")";
    output << '\n';
    return PortsCommand::success;
}

int dispatchPorts(QStringList arguments, QTextStream& output)
{
    const QString command = arguments.value(0);
    // Removed wherever it stands, before the arguments are counted: "assign X ttyUSB0 --force" has
    // four entries, three after the removal, and so a count of 2. For the other commands it stays
    // in the list and makes the count wrong.
    const bool force = command == u"assign" && arguments.removeAll(QStringLiteral("--force")) > 0;
    // Leaves out the command itself. An empty list gives -1, which matches no command, and
    // value(0) then gives the empty string behind "no command given".
    const qsizetype count = arguments.size() - 1;
    const bool known = (command == u"list" && count == 0) || (command == u"assign" && count == 2) ||
                       (command == u"unassign" && count == 1);
    if (!known) {
        if (command == u"list" || command == u"assign" || command == u"unassign")
            failWith(PortsCommand::usage, QStringLiteral("wrong number of arguments for \"%1\"").arg(excerpt(command)));
        failWith(PortsCommand::usage, command.isEmpty() ? QStringLiteral("no command given")
                                                        : QStringLiteral("unknown command \"%1\"").arg(excerpt(command)));
    }
    // Opened only once the command is known, so a mistyped command never touches the store.
    registry::RegistryStore store;
    PortAssignments assignments(store);
    if (command == u"list") return list(assignments, output);
    if (command == u"assign") return assign(assignments, arguments[1], arguments[2], force, output);
    return unassign(assignments, arguments[1], output);
}

} // namespace

int PortsCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    try {
        return dispatchPorts(arguments, output);
    } catch (const CommandFailure& failure) {
        error << "velmo ports: " << failure.message << '\n';
        // The usage text follows only wrong arguments; after any other failure it would hide the
        // message.
        if (failure.code == usage) error << usageText() << '\n';
        return failure.code;
    } catch (const registry::RegistryError& e) {
        error << "velmo ports: " << QString::fromUtf8(e.what()) << '\n';
        return failure;
    }
}

QString PortsCommand::usageText()
{
    return QStringLiteral("usage: velmo ports list\n"
                          "       velmo ports assign DEVICE PATH [--force]\n"
                          "       velmo ports unassign DEVICE");
}

} // namespace workbench
