/*
 * Gives the elements stateless helpers that query the host's records, report causes, link record
 * owners and fill simple COM outputs. No exception leaves them: a failed query turns into false or
 * a quiet return, and the functions with an HRESULT pass the failure on as a code. Each works only
 * on its arguments and on objects fetched during the call.
 */
#include "velmoVORN/execution/ElementSupport.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"

#include <string>

namespace element_support {

void reportCause(LONG testId, HRESULT cause, std::u16string_view description, std::u16string_view className) noexcept
{
    try {
        const ComPtr<IErrorService> errors = testdata::createHostObject<IErrorService>(CLSID_ErrorService);
        if (!errors) return;
        const std::u16string source = u"VORN test " + automation::toUtf16(std::to_string(testId));
        ignore_failure(errors->ReportError(cause, Bstr(source).get(), Bstr(description).get(), Bstr(className).get()));
    } catch (...) {
        // Out of memory: the cause is not reported; the result says no pass all the same.
    }
}

bool isResultItem(IXmlElement* element) noexcept
{
    if (!element) return false;
    Bstr name;
    if (FAILED(element->get_Name(name.put()))) return false;
    // The whole name must match exactly, including case.
    return name.view() == ResultItemName;
}

bool printEnabled(ITestElement* element) noexcept
{
    ComPtr<IElementFilter> filter;
    // A successful call may still give no filter, so the pointer is tested as well.
    if (FAILED(element->get_Filter(filter.put())) || !filter) return false;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(filter->get_PrintEnabled(&enabled))) return false;
    return enabled != VARIANT_FALSE;
}

bool hasResult(ITestElement* element) noexcept
{
    ComPtr<IResultData> result;
    return SUCCEEDED(element->get_Result(result.put())) && result;
}

void updateStandardReferences(ITestElement* element) noexcept
{
    ComPtr<ILimitData> limits;
    if (FAILED(element->get_Limits(limits.put())) || !limits) return;
    ComPtr<IStandardCollection> standards;
    if (FAILED(limits->get_Standards(standards.put())) || !standards) return;
    ignore_failure(standards->UpdateReferences(element));
}

void linkOwner(IConfigData* configuration, IRecordOwner* newOwner, IRecordOwner* current) noexcept
{
    ComPtr<CVORNTestConfiguration> own = query_class<CVORNTestConfiguration>(configuration);
    if (!own) return;
    // A new owner is always taken, but a null one clears the link only while it still points at
    // current. If element A lets go of a record already linked to B, B's link stays.
    if (newOwner || own->Owner() == current) own->SetOwner(newOwner);
}

void linkOwner(ILimitData* limits, IRecordOwner* newOwner, IRecordOwner* current) noexcept
{
    ComPtr<CVORNLimitData> own = query_class<CVORNLimitData>(limits);
    if (!own) return;
    // Same rule as for the configuration: only the present owner can clear the link.
    if (newOwner || own->OwnerLink() == current) own->SetOwner(newOwner);
}

HRESULT copyText(const std::u16string& text, BSTR* pVal) noexcept
{
    // The output is nulled before the copy, so a failed allocation does not leave the caller a
    // stale pointer.
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(text).detach(); });
}

HRESULT storeText(BSTR text, std::u16string& into) noexcept
{
    return guarded([&] { into = Bstr(text).str(); });
}

HRESULT answerStopped(bool stopped, VARIANT_BOOL* pVal) noexcept
{
    if (!pVal) return E_POINTER;
    *pVal = stopped ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT acceptParent(VARIANT_BOOL* pVal) noexcept
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_TRUE;
    return S_OK;
}

} // namespace element_support
