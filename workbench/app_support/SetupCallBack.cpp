/*
 * Forwards each event name to the window's function until disconnect clears it.
 */
#include "workbench/app_support/SetupCallBack.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE SetupCallBack::Notify(BSTR sEvent, VARIANT*)
{
    return guarded([&] {
        // A null BSTR counts as an empty name.
        if (m_told) m_told(sEvent ? std::u16string_view(sEvent, SysStringLen(sEvent)) : std::u16string_view());
    });
}

} // namespace workbench
