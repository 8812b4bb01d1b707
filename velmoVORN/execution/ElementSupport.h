// Steps that tests and sequences share: forwarding a read to their base with an empty output on
// failure, their own records and the owner links of those, the print gate, the standards'
// references and the IVORNTest answers that do not depend on the kind of element.
//
// The templates take either base (ITestElementBase or ISequenceBase): the two share no interface.
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/ComPtr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Types.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <string>
#include <string_view>

namespace element_support {

// The plug-in identifier with which the plug-in raises and passes on host errors.
inline constexpr std::u16string_view PlugInID = vorn::kPlugInId;

// The name of a stored result, compared exactly.
inline constexpr std::u16string_view ResultItemName = vorn::kResultItem;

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

// Gives base a new configuration and limit data of the plug-in's own whose owner links point at
// owner. Throws HResultError when base refuses either record.
template <class Base>
void giveOwnRecords(Base& base, IRecordOwner* owner)
{
    ComPtr<CVORNTestConfiguration> configuration = make<CVORNTestConfiguration>();
    THROW_IF_FAILED(base.putref_Configuration(configuration.get()));
    configuration->SetOwner(owner);

    ComPtr<CVORNLimitData> limits = make<CVORNLimitData>();
    THROW_IF_FAILED(base.putref_Limits(limits.get()));
    limits->SetOwner(owner);
}

// linkOwner for the records base holds; a null base (a terminated sequence) holds none.
template <class Base>
void linkConfiguration(Base* base, IRecordOwner* newOwner, IRecordOwner* current) noexcept
{
    ComPtr<IConfigData> configuration;
    if (base) ignore_failure(base->get_Configuration(configuration.put()));
    linkOwner(configuration.get(), newOwner, current);
}

template <class Base>
void linkLimits(Base* base, IRecordOwner* newOwner, IRecordOwner* current) noexcept
{
    ComPtr<ILimitData> limits;
    if (base) ignore_failure(base->get_Limits(limits.put()));
    linkOwner(limits.get(), newOwner, current);
}

// The records base holds, when they are the plug-in's own; null otherwise and for a null base.
template <class Base>
ComPtr<CVORNTestConfiguration> ownConfiguration(Base* base) noexcept
{
    ComPtr<IConfigData> configuration;
    if (base) ignore_failure(base->get_Configuration(configuration.put()));
    return query_class<CVORNTestConfiguration>(configuration.get());
}

template <class Base>
ComPtr<CVORNLimitData> ownLimits(Base* base) noexcept
{
    ComPtr<ILimitData> limits;
    if (base) ignore_failure(base->get_Limits(limits.put()));
    return query_class<CVORNLimitData>(limits.get());
}

template <class Base>
ComPtr<CVORNResultData> ownResult(Base* base) noexcept
{
    ComPtr<IResultData> result;
    if (base) ignore_failure(base->get_Result(result.put()));
    return query_class<CVORNResultData>(result.get());
}

// The test identifier of base; 0 for a null base or when it cannot say.
template <class Base>
LONG testIdOf(Base* base) noexcept
{
    LONG testId = 0;
    if (!base || FAILED(base->get_TestID(&testId))) return 0;
    return testId;
}

// A copy of text in *pVal: E_POINTER for a null pVal, else S_OK, or the failure of the copy with
// *pVal null.
HRESULT copyText(const std::u16string& text, BSTR* pVal) noexcept;

// Replaces into with a copy of text: S_OK, or the failure of the copy with into unchanged.
HRESULT storeText(BSTR text, std::u16string& into) noexcept;

// The answer of get_Stopped: E_POINTER for a null pVal, else S_OK and stopped.
HRESULT answerStopped(bool stopped, VARIANT_BOOL* pVal) noexcept;

// Tells the host's error service why the test with testId has no pass (cause: one of the
// vorn::kCause codes; description: what happened, naming what the tester sent). Reported while the
// element runs, before it tells its setup that it is done, so that the host keeps it with that
// element. Never fails: without the service nothing is reported.
void reportCause(LONG testId, HRESULT cause, std::u16string_view description, std::u16string_view className) noexcept;

// The answer of QuerySetParent: any parent is accepted.
HRESULT acceptParent(VARIANT_BOOL* pVal) noexcept;

} // namespace element_support
