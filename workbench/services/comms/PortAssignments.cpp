/*
 * Manages two registry keys: one maps a device identifier to a port number, the other a port
 * number to a device path. Finding a device's path therefore takes portOf and then pathOf, and
 * devices that share a number share its path. assign and unassign build on the same lookups. The
 * static functions leave the store alone and ask the operating system whether a path or descriptor
 * can serve as a terminal.
 */
#include "workbench/services/comms/PortAssignments.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace workbench {

namespace {

std::string portName(std::int32_t port) { return std::to_string(port); }

} // namespace

PortAssignments::PortAssignments(registry::RegistryStore& store) : m_store(store) {}

std::int32_t PortAssignments::portOf(std::string_view device) const
{
    const std::optional<registry::Value> value = m_store.value(devicesKey, device);
    if (!value) return 0;
    // A value of another type gives a null pointer here and counts as unassigned, like a number
    // below 1.
    const auto* number = std::get_if<std::int32_t>(&*value);
    return number && *number >= 1 ? *number : 0;
}

std::optional<std::string> PortAssignments::pathOf(std::int32_t port) const
{
    if (port < 1) return std::nullopt;
    const std::optional<registry::Value> value = m_store.value(portsKey, portName(port));
    if (!value) return std::nullopt;
    const auto* path = std::get_if<std::string>(&*value);
    if (!path || path->empty()) return std::nullopt;
    return *path;
}

std::vector<PortAssignments::Assignment> PortAssignments::all() const
{
    std::vector<Assignment> result;
    for (const std::string& device : m_store.valueNames(devicesKey)) {
        Assignment assignment{device, portOf(device), {}};
        if (assignment.port < 1) continue;
        assignment.path = pathOf(assignment.port).value_or(std::string());
        result.push_back(std::move(assignment));
    }
    return result;
}

std::int32_t PortAssignments::numberFor(std::string_view device) const
{
    if (const std::int32_t port = portOf(device); port >= 1) return port;
    std::set<std::int32_t> used;
    // With ports 1, 2 and 4 in use, the search below stops at 3.
    for (const Assignment& other : all()) used.insert(other.port);
    std::int32_t port = 1;
    while (used.count(port)) ++port;
    return port;
}

std::int32_t PortAssignments::assign(std::string_view device, std::string_view path)
{
    const std::int32_t port = numberFor(device);
    // The number is written only when it is new or changed, but the path is always replaced, also
    // for other devices on the same number.
    if (portOf(device) != port) m_store.setValue(devicesKey, device, port);
    m_store.setValue(portsKey, portName(port), std::string(path));
    return port;
}

bool PortAssignments::unassign(std::string_view device)
{
    // Read before the deletion, after which portOf would answer 0 and the path could no longer be
    // found.
    const std::int32_t port = portOf(device);
    if (!m_store.deleteValue(devicesKey, device)) return false;
    if (port < 1) return true;
    // The device itself is already deleted, so a match here is another device, which still needs
    // the path.
    for (const Assignment& other : all())
        if (other.port == port) return true;
    m_store.deleteValue(portsKey, portName(port));
    return true;
}

std::optional<QString> PortAssignments::pathProblem(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a serial device passes as the device itself.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISCHR(status.st_mode)) return QStringLiteral("not a terminal device");
    return std::nullopt;
}

std::optional<QString> PortAssignments::descriptorProblem(int fd)
{
    if (!::isatty(fd)) return QStringLiteral("not a terminal device");
    // Only a pseudo-terminal's master side has a slave number.
    unsigned int slave = 0;
    if (::ioctl(fd, TIOCGPTN, &slave) == 0) return QStringLiteral("not a terminal device (a pseudo-terminal master)");
    return std::nullopt;
}

std::optional<QString> PortAssignments::terminalProblem(const QString& path)
{
    if (std::optional<QString> problem = pathProblem(path)) return problem;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the calls that build the text may change errno.
        const int error = errno;
        QString problem = QString::fromLocal8Bit(std::strerror(error));
        if (error == EACCES || error == EPERM) problem += accessHint(path);
        return problem;
    }
    std::optional<QString> problem = descriptorProblem(fd);
    [[maybe_unused]] const int closed = ::close(fd); // a descriptor that was only looked at
    return problem;
}

QString PortAssignments::accessHint(const QString& path)
{
    struct stat status {};
    QString group = QStringLiteral("dialout");
    // "dialout" stays when the path cannot be examined or its group id has no name.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        if (const ::group* owner = ::getgrgid(status.st_gid)) group = QString::fromLocal8Bit(owner->gr_name);
    return QStringLiteral("; the user may need to be in the group \"%1\" that owns it (sudo usermod -aG %1 $USER, "
                          "then log in again)")
        .arg(group);
}

} // namespace workbench
