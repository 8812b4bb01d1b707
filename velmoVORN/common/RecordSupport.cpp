/*
 * Wraps calls on host objects so that record code works with plain values. The text lookups and
 * the walk over children absorb failures as an empty text or a skipped node, while the functions
 * that return an HRESULT pass the failure on. Nothing is kept between calls; languageText requests
 * the service anew each time.
 */
#include "velmoVORN/common/RecordSupport.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostClasses.h"

#include <cmath>
#include <limits>

namespace testdata {

std::u16string languageText(std::u16string_view key)
{
    ComPtr<ILanguage> language = createHostObject<ILanguage>(CLSID_Language);
    if (!language) return {};
    Variant noArguments;
    Bstr text;
    ignore_failure(language->GetText(Bstr(LanguageSection).get(), Bstr(key).get(), noArguments.get(), text.put()));
    return text.str();
}

std::u16string reportText(IReport* report, std::u16string_view key)
{
    if (!report) return {};
    Variant noArguments;
    Bstr text;
    ignore_failure(report->Translate(Bstr(LanguageSection).get(), Bstr(key).get(), noArguments.get(), text.put()));
    return text.str();
}

void forEachChildElement(IXmlElement* parent, const std::function<void(std::u16string_view, IXmlElement*)>& visit)
{
    if (!parent) return;
    ComPtr<IXmlNodeList> children;
    ignore_failure(parent->get_ChildNodes(children.put()));
    if (!children) return;
    // Starting at 0 makes a list whose count cannot be read count as empty.
    LONG count = 0;
    ignore_failure(children->get_Count(&count));
    for (LONG index = 0; index < count; ++index) {
        ComPtr<IXmlNode> node;
        ignore_failure(children->get_item(index, node.put()));
        ComPtr<IXmlElement> child = node.as<IXmlElement>();
        if (!child) continue;
        Bstr name;
        if (FAILED(child->get_Name(name.put()))) continue;
        visit(name.view(), child.get());
    }
}

HRESULT appendChild(IXmlElement* parent, IXmlElement* child)
{
    if (!parent || !child) return E_POINTER;
    ComPtr<IXmlNode> node = com_ref(child).as<IXmlNode>();
    if (!node) return E_NOINTERFACE;
    return parent->AppendChild(node.get());
}

HRESULT returnText(std::u16string_view text, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = Bstr(text).detach();
    return S_OK;
}

HRESULT returnNumber(LONG number, LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = number;
    return S_OK;
}

HRESULT numberOf(const Variant& value, double& out) noexcept
{
    // The conversion goes into a separate variant, and out is written only on success, so a
    // failure leaves the caller's number as it was.
    Variant number;
    const HRESULT hr = value.changeType(VT_R8, number);
    if (SUCCEEDED(hr)) out = number.real64();
    return hr;
}

double finiteValue(double value) noexcept
{
    // NaN compares false with everything, so without this test it would pass both range checks
    // below and be returned unchanged.
    if (std::isnan(value)) return 0.0;
    constexpr double largest = std::numeric_limits<double>::max();
    // Only an infinity lies beyond the largest double: plus infinity becomes about 1.797e308,
    // minus infinity its negative.
    if (value > largest) return largest;
    if (value < -largest) return -largest;
    return value;
}

} // namespace testdata
