/*
 * Holds one name and value pair for COM callers: a read gives out a new string that the caller
 * frees, a write copies the caller's text.
 */
#include "workbench/framework/MtiProperty.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

namespace workbench {

MtiProperty::MtiProperty(std::u16string_view name, std::u16string_view value) : m_name(name), m_value(value) {}

HRESULT STDMETHODCALLTYPE MtiProperty::get_Value(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(m_value).detach(); });
}

HRESULT STDMETHODCALLTYPE MtiProperty::put_Value(BSTR sValue)
{
    // SysStringLen gives the full length, so text with embedded null characters is kept whole; a
    // null BSTR clears the value.
    return guarded([&] { m_value.assign(sValue ? sValue : u"", sValue ? SysStringLen(sValue) : 0); });
}

} // namespace workbench
