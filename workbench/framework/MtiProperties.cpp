/*
 * Looks up properties by exact name in a list; set() changes a property already there instead of
 * adding a second one, so repeated calls with one name do not pile up entries.
 */
#include "workbench/framework/MtiProperties.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE MtiProperties::get_Item(BSTR sName, IMtiProperty** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const std::u16string_view name(sName ? sName : u"", sName ? SysStringLen(sName) : 0);
    MtiProperty* property = find(name);
    // The temporary takes a reference of its own and detach() passes it to the caller; an unknown
    // name yields null with S_OK.
    if (property) *pVal = ComPtr<IMtiProperty>(property).detach();
    return S_OK;
}

void MtiProperties::set(std::u16string_view name, std::u16string_view value)
{
    if (MtiProperty* property = find(name)) {
        property->setValue(value);
        return;
    }
    m_properties.push_back(make<MtiProperty>(name, value));
}

MtiProperty* MtiProperties::find(std::u16string_view name) const noexcept
{
    for (const ComPtr<MtiProperty>& property : m_properties)
        if (property->name() == name) return property.get();
    return nullptr;
}

} // namespace workbench
