/*
 * Checks step by step whether the tester's device can be reached, and records the outcome as
 * findings. openStore comes first, since port needs the open store to look up the number and then
 * the path, which it finally tries as a terminal. Each step that fails ends the chain with a
 * finding that says what is wrong. problem runs both and reduces them to the first failed line.
 */
#include "workbench/services/comms/TesterPortCheck.h"

#include "workbench/services/common/TesterModel.h"
#include "workbench/services/comms/PortAssignments.h"

#include <QFile>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace workbench {

namespace {

using tester_model::kTesterId;

QString utf8Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

std::optional<registry::RegistryStore> TesterPortCheck::openStore(std::vector<StationFinding>& findings)
{
    const std::filesystem::path path = registry::RegistryStore::defaultPath();
    const QString shown = QFile::decodeName(path.c_str());
    std::error_code unreadable;
    // exists also answers false when the path cannot be examined, but then sets the error code.
    // That case goes on to the constructor below, so that the finding can carry the text of its
    // exception.
    if (!std::filesystem::exists(path, unreadable) && !unreadable) {
        findings.push_back({"registry store", false,
                            QStringLiteral("%1 does not exist yet: velmo plugin register creates it").arg(shown)});
        return std::nullopt;
    }
    try {
        registry::RegistryStore store(path);
        findings.push_back({"registry store", true, shown});
        return store;
    } catch (const std::exception& e) {
        findings.push_back({"registry store", false, QString::fromUtf8(e.what())});
        return std::nullopt;
    }
}

StationFinding TesterPortCheck::portMissing()
{
    return {"port", false,
            QStringLiteral("%1 has no port: velmo ports assign \"%1\" PATH (run --simulate needs none)")
                .arg(QString::fromLatin1(kTesterId))};
}

StationFinding TesterPortCheck::port(registry::RegistryStore& store)
{
    const PortAssignments assignments(store);
    const std::int32_t number = assignments.portOf(kTesterId);
    // portOf answers 0 both for no entry and for an unusable one, so both get the advice to assign
    // a port.
    if (number == 0) return portMissing();
    const std::optional<std::string> device = assignments.pathOf(number);
    const QString head = QStringLiteral("%1 on port %2").arg(QString::fromLatin1(kTesterId)).arg(number);
    if (!device || device->empty()) return {"port", false, head + QStringLiteral(", which has no device path")};
    const QString path = utf8Text(*device);
    // This really opens the device for a moment, so missing access rights show up here too.
    if (const std::optional<QString> problem = PortAssignments::terminalProblem(path))
        return {"port", false, QStringLiteral("%1, %2: %3").arg(head, path, *problem)};
    return {"port", true, QStringLiteral("%1, %2, a terminal").arg(head, path)};
}

std::optional<QString> TesterPortCheck::problem()
{
    std::vector<StationFinding> findings;
    std::optional<registry::RegistryStore> store = openStore(findings);
    // Without a store the port is not checked; the failed finding that openStore added is then the
    // one returned below.
    if (store) findings.push_back(port(*store));
    for (const StationFinding& finding : findings)
        if (!finding.ok) return finding.line();
    return std::nullopt;
}

} // namespace workbench
