/*
 * Turns a port number into an open serial line, and a device identifier into a port number. Both
 * lookups ask the process's CommsService for an override first and go to the registry store only
 * when it has none. Opening has two layers: the inner one raises failures as exceptions, which
 * come back as a failing code, and the outer one reports that code before answering it.
 */
#include "workbench/services/comms/CommPortList.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/comms/CommPort.h"
#include "workbench/services/comms/CommsService.h"
#include "workbench/services/comms/CommsText.h"
#include "workbench/services/comms/LineSettings.h"
#include "workbench/services/comms/PortAssignments.h"
#include "workbench/services/errors/ErrorService.h"

namespace workbench {

using comms_text::errorSource;
using comms_text::fail;
using comms_text::toQString;
using comms_text::toU16;

namespace {

// Store failures carry their file in the message; they travel as error information.
template <class F>
auto withStore(F&& body)
{
    // The store lives for one call of body only. Only RegistryError is translated here; what body
    // throws otherwise passes on to the caller.
    try {
        registry::RegistryStore store;
        PortAssignments assignments(store);
        return body(assignments);
    } catch (const registry::RegistryError& e) {
        fail(E_FAIL, QString::fromUtf8(e.what()));
    }
}

// A caller may well go on without the port (the tester session does, and then waits for a tester
// that cannot answer): the error log and the console hear the cause, and the caller still gets
// the error information.
HRESULT reportOpenFailure(HRESULT hr)
{
    // Taken before the report is made, because the description goes into it, and set again
    // afterwards so that the caller still finds it. Failures of reporting are ignored: the caller
    // must get the code of the failed open, not that of the report.
    const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    const std::u16string description = info ? info->description : std::u16string(u"cannot open the port");
    const ComPtr<ErrorService> errors = HostServiceInstances::instance<ErrorService>();
    ignore_failure(errors->ReportError(hr, Bstr(std::u16string_view(errorSource)).get(), Bstr(description).get(),
                                       Bstr(u"CommPortList").get()));
    ignore_failure(automation::setErrorInfo(info ? info->source : std::u16string(errorSource), description));
    return hr;
}

} // namespace

HRESULT CommPortList::Open(LONG lPort, BSTR sSettings, IDispatch** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const HRESULT hr = openPort(lPort, sSettings, pVal);
    return FAILED(hr) ? reportOpenFailure(hr) : hr;
}

HRESULT CommPortList::openPort(LONG lPort, BSTR sSettings, IDispatch** pVal)
{
    return guarded([&] {
        // Three outcomes: no value means no override, so the store is asked; an empty path means
        // the overridden line has gone; anything else is the path. The empty test must come before
        // the store lookup: with port 3 overridden by an empty path, opening 3 fails even if the
        // store has a path for 3.
        std::optional<std::string> path = HostServiceInstances::instance<CommsService>()->overriddenPath(lPort);
        if (path && path->empty()) fail(E_FAIL, QStringLiteral("cannot open port %1: its line has gone").arg(lPort));
        if (!path) path = withStore([&](PortAssignments& assignments) { return assignments.pathOf(lPort); });
        if (!path) fail(E_FAIL, QStringLiteral("cannot open port %1: no device is assigned to it").arg(lPort));
        const QString device = QString::fromStdString(*path);
        LineSettings settings;
        // Parsed before the device is touched, so malformed settings never open it. The exception
        // is caught here because only this place can add the device path to the text.
        try {
            settings = LineSettings::parse(toQString(sSettings));
        } catch (const LineSettingsError& e) {
            fail(E_INVALIDARG, QStringLiteral("cannot open %1: %2").arg(device, QString::fromUtf8(e.what())));
        }
        // The local pointer gives up its reference when the lambda ends, so the caller needs one
        // of its own. As pVal is set only after the open succeeded, a failure leaves it null.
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
        // A null identifier becomes an empty text here and so answers 0 with success.
        const std::string device = toQString(sDeviceID).toStdString();
        // The empty name is a key's unnamed value, never a device.
        if (device.empty()) return;
        // A match returns before the store is opened, so an unreadable store cannot fail the
        // lookup of an overridden device.
        if (const std::optional<std::int32_t> port = HostServiceInstances::instance<CommsService>()->overriddenPort(device)) {
            *pVal = *port;
            return;
        }
        *pVal = withStore([&](PortAssignments& assignments) { return assignments.portOf(device); });
    });
}

} // namespace workbench
