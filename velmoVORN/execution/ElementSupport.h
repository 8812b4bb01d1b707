// Steps that tests and sequences share: forwarding a read to their base with an empty output on
// failure, the owner links of their records, the print gate, and the standards' references.
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Types.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <string_view>

namespace element_support {

// The plug-in identifier with which the plug-in raises and passes on host errors.
inline constexpr std::u16string_view PlugInID = u"VORN(IN)";

// The name of a stored result, compared exactly.
inline constexpr std::u16string_view ResultItemName = u"ResultItem";

// Runs call(out) for a read whose failure leaves *pVal empty: E_POINTER for a null pVal, else
// S_OK with the value or with null, 0 or "".
template <class T, class Call>
HRESULT forwardObject(T** pVal, Call&& call)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<T> object;
    if (SUCCEEDED(call(object.put()))) *pVal = object.detach();
    return S_OK;
}

template <class Call>
HRESULT forwardNumber(LONG* pVal, Call&& call)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    LONG value = 0;
    if (SUCCEEDED(call(&value))) *pVal = value;
    return S_OK;
}

template <class Call>
HRESULT forwardText(BSTR* pVal, Call&& call)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    BSTR text = nullptr;
    if (SUCCEEDED(call(&text))) *pVal = text;
    return S_OK;
}

// True when element is named exactly "ResultItem".
bool isResultItem(IXmlElement* element) noexcept;

// The element's filter enables printing (false when it has no filter or cannot say).
bool printEnabled(ITestElement* element) noexcept;

// The element has a result.
bool hasResult(ITestElement* element) noexcept;

// When element has limits with standards, they update their references to element.
void updateStandardReferences(ITestElement* element) noexcept;

// Points the owner link of the plug-in's own configuration or limit data at newOwner. A null
// newOwner clears the link only while it points at current, so that an element never clears the
// link of a record that has moved on to another owner.
void linkOwner(IConfigData* configuration, IRecordOwner* newOwner, IRecordOwner* current) noexcept;
void linkOwner(ILimitData* limits, IRecordOwner* newOwner, IRecordOwner* current) noexcept;

} // namespace element_support
