/*
 * Opens serial ports by number and finds the number of a device. Both ways go through the port
 * assignments, which are read afresh from the registry store on each call, so a changed assignment
 * counts from the next call on. Open looks up the device first and parses the line settings
 * second, and touches the line only when both have succeeded.
 */
#include "workbench/services/CommPortList.h"

#include "platform/automation/Errors.h"
#include "workbench/services/CommPort.h"
#include "workbench/services/CommsText.h"
#include "workbench/services/LineSettings.h"
#include "workbench/services/PortAssignments.h"

namespace workbench {

using comms_text::toQString;
using comms_text::toU16;

namespace {

constexpr char16_t errorSource[] = u"Velmo.CommsService";

[[noreturn]] void fail(HRESULT code, const QString& description)
{
    throw HResultError(code, toU16(description), errorSource);
}

// Store failures carry their file in the message; they travel as error information.
template <class F>
auto withStore(F&& body)
{
    try {
        registry::RegistryStore store;
        PortAssignments assignments(store);
        // The store and the assignments end with this call, so the body must answer a value of its
        // own and nothing that points into them.
        return body(assignments);
    } catch (const registry::RegistryError& e) {
        fail(E_FAIL, QString::fromUtf8(e.what()));
    }
}

} // namespace

HRESULT CommPortList::Open(LONG lPort, BSTR sSettings, IDispatch** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const std::optional<std::string> path =
            withStore([&](PortAssignments& assignments) { return assignments.pathOf(lPort); });
        if (!path) fail(E_FAIL, QStringLiteral("cannot open port %1: no device is assigned to it").arg(lPort));
        const QString device = QString::fromStdString(*path);
        LineSettings settings;
        try {
            settings = LineSettings::parse(toQString(sSettings));
        } catch (const LineSettingsError& e) {
            fail(E_INVALIDARG, QStringLiteral("cannot open %1: %2").arg(device, QString::fromUtf8(e.what())));
        }
        // The local reference ends with this block, so the AddRef below gives the caller one of
        // its own that keeps the port open.
        ComPtr<CommPort> port = CommPort::open(device, settings);
        *pVal = port->interface<IDispatch>();
        (*pVal)->AddRef();
    });
}

HRESULT CommPortList::FindPort(BSTR sDeviceID, BSTR, LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return guarded([&] {
        const std::string device = toQString(sDeviceID).toStdString();
        // The empty name is a key's unnamed value, never a device.
        if (device.empty()) return;
        *pVal = withStore([&](PortAssignments& assignments) { return assignments.portOf(device); });
    });
}

} // namespace workbench
