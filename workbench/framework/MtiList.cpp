/*
 * Keeps the records in an ordered vector, hands them out singly through Find() or together through
 * an enumerator, and does not look for duplicates when one is added.
 */
#include "workbench/framework/MtiList.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/VariantEnumerator.h"

#include <string_view>

namespace workbench {

HRESULT STDMETHODCALLTYPE MtiList::get_Count(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = static_cast<LONG>(m_records.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MtiList::Add(IMtiRecord* imrRecord)
{
    if (!imrRecord) return E_POINTER;
    return guarded([&] { m_records.emplace_back(imrRecord); });
}

HRESULT STDMETHODCALLTYPE MtiList::Find(BSTR sPlugInID, LONG lID, IMtiRecord** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const std::u16string_view wanted(sPlugInID ? sPlugInID : u"", sPlugInID ? SysStringLen(sPlugInID) : 0);
    for (const ComPtr<IMtiRecord>& record : m_records) {
        Bstr plugInId;
        LONG id = 0;
        // A record that fails to give either identifier is skipped, so one bad record does not end
        // the search. When two records match, the one added first is returned.
        if (FAILED(record->get_PlugInID(plugInId.put())) || FAILED(record->get_ID(&id))) continue;
        if (plugInId == wanted && id == lID) return record.copy_to(pVal);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MtiList::get__NewEnum(IUnknown** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // The caller's pointer is already null, so a failure while the items are gathered leaves
    // nothing stale in it.
    return guarded([&] {
        std::vector<Variant> items;
        items.reserve(m_records.size());
        for (const ComPtr<IMtiRecord>& record : m_records) items.emplace_back(static_cast<IDispatch*>(record.get()));
        *pVal = ComPtr<IUnknown>(makeEnumerator(std::move(items))).detach();
    });
}

} // namespace workbench
