/*
 * Builds the result, limits and info that a caller reads through ITestElement. The constructor
 * makes empty result and limit data, measure and addStandard fill them, and the getters hand out
 * interfaces of the same objects the element keeps. A later measure or rename therefore shows
 * through pointers fetched earlier.
 */
#include "ViewElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/framework/ElementInfo.h"

namespace {

// An unset limit becomes an empty text, while a limit of 0 still gives a number, so the two stay
// distinct.
std::u16string limitText(const std::optional<float>& limit)
{
    return limit ? automation::toUtf16(automation::invariantNumber(*limit)) : std::u16string();
}

} // namespace

ViewElement::ViewElement(LONG id, std::u16string name)
    : m_id(id),
      m_result(make<CVORNResultData>()),
      m_limits(make<CVORNLimitData>())
{
    m_info.reset(make<workbench::ElementInfo>(std::move(name), u"", u"")->interface<IElementInfo>());
}

void ViewElement::measure(double value, std::u16string_view unit, std::u16string_view flags, LONG status)
{
    measure(Variant(value), unit, flags, status);
}

void ViewElement::measure(const Variant& value, std::u16string_view unit, std::u16string_view flags, LONG status)
{
    // A fresh measurement for each call, so values of an earlier call do not pile up.
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    // No value: a measurement that never had one added.
    if (!value.isEmpty()) measurement->AddValue(value, unit, flags, CVORNMeasurement::NoLimitKey);
    m_result->SetMeasurement(measurement->interface<IMeasurement>());
    m_result->SetStatus(status);
}

void ViewElement::addStandard(std::u16string_view alphaName, std::u16string_view completeName,
                              const std::vector<Entry>& entries)
{
    // The limit data makes the standard with one entry of its own that sets no limit.
    Bstr alpha(alphaName);
    Bstr complete(completeName);
    // CreateStandard takes the address of each BSTR, hence the local copies; alpha and complete
    // still own the strings and must outlive the call.
    BSTR alphaText = alpha.get();
    BSTR completeText = complete.get();
    ComPtr<IStandard> standard;
    if (FAILED(m_limits->CreateStandard(&alphaText, &completeText, standard.put())) || !standard) return;
    for (const Entry& entry : entries) {
        ComPtr<ILimit> limit;
        if (FAILED(CoCreateInstance(CLSID_Limit, nullptr, CLSCTX_INPROC_SERVER, ILimit::iid, limit.put_void()))) return;
        // High goes before low: an entry with only high = 0.5 passes the text of 0.5, then an
        // empty text.
        limit->Initialize(Bstr(entry.key).get(), Bstr(u"V").get(), Bstr(limitText(entry.high)).get(),
                          Bstr(limitText(entry.low)).get());
        standard->AddLimit(limit.get());
    }
}

void ViewElement::rename(std::u16string_view name)
{
    m_info->put_Name(Bstr(name).get());
}

HRESULT ViewElement::get_ID(LONG* pVal)
{
    *pVal = m_id;
    return S_OK;
}

HRESULT ViewElement::get_Info(IElementInfo** pVal)
{
    return ComPtr<IElementInfo>(m_info).copy_to(pVal);
}

HRESULT ViewElement::get_Result(IResultData** pVal)
{
    *pVal = nullptr;
    if (m_result) *pVal = com_ref<IResultData>(m_result->interface<IResultData>()).detach();
    return S_OK;
}

HRESULT ViewElement::get_Limits(ILimitData** pVal)
{
    *pVal = nullptr;
    // After removeLimits the caller gets S_OK with a null pointer, so the HRESULT alone does not
    // tell whether limits exist.
    if (m_limits) *pVal = com_ref<ILimitData>(m_limits->interface<ILimitData>()).detach();
    return S_OK;
}
