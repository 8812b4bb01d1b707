/*
 * Turns a component identifier into a control inside a parent widget. create looks in the fixed
 * table of built-in controls first and only then activates a COM class, so a registered class
 * cannot replace a built-in control with the same identifier. In the COM path each failed step
 * ends in an empty PlugInControl, without telling which step it was.
 */
#include "velmoVORN/testdata/ControlTable.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/windowing/WindowCalls.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/XDetailedResult.h"
#include "velmoVORN/testdata/XVORNSeqConfiguration.h"
#include "velmoVORN/testdata/XVORNTestConfiguration.h"

#include <QWidget>

#include <string>

namespace {

struct OwnControl {
    std::u16string_view identifier;
    PlugInControlCreator create;
};

constexpr OwnControl own_controls[] = {
    {u"velmoVORN.XDetailedResult", &XDetailedResult::create},
    {u"velmoVORN.XVORNTestConfiguration", &XVORNTestConfiguration::create},
    {u"velmoVORN.XVORNSeqConfiguration", &XVORNSeqConfiguration::create},
};

bool sameIdentifier(std::u16string_view a, std::u16string_view b) noexcept
{
    return automation::equalsIgnoringAsciiCase(a, b);
}

} // namespace

PlugInControlCreator ControlTable::ownCreator(std::u16string_view identifier) noexcept
{
    for (const OwnControl& control : own_controls)
        if (sameIdentifier(control.identifier, identifier)) return control.create;
    return nullptr;
}

PlugInControl ControlTable::create(std::u16string_view identifier, QWidget* parent)
{
    if (identifier.empty()) return {};
    if (PlugInControlCreator creator = ownCreator(identifier)) return creator(parent);
    return createRegistered(identifier, parent);
}

PlugInControl ControlTable::createRegistered(std::u16string_view identifier, QWidget* parent)
{
    // CLSIDFromProgID reads up to a terminating null, which a string_view does not promise, hence
    // the copy.
    const std::u16string progId(identifier);
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid))) return {};
    ComPtr<IUnknown> object;
    // Only an in-process server will do, because the control's window must be found below as a
    // QWidget of this process.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, object.put_void()))) return {};
    // A control answers ICustomControl with its window; any other object is no control.
    ComPtr<ICustomControl> control;
    if (FAILED(object->QueryInterface(ICustomControl::iid, control.put_void()))) return {};
    LONG handle = 0;
    if (FAILED(control->get_hWnd(&handle))) return {};
    QWidget* widget = windowing::widgetOf(handle);
    if (!widget) return {};
    // SetParent answers the previous parent, 0 for a top-level window: the new parent tells.
    if (parent) ignore_failure(SetParent(handle, windowing::handleOf(parent)) ? S_OK : S_FALSE);
    // Without a parent both steps are skipped and the control stays where it was made. Otherwise a
    // control that did not move is refused, and object drops its reference on return.
    if (parent && widget->parentWidget() != parent) return {};
    return {std::move(object), widget};
}
