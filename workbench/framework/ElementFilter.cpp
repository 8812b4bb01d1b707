/*
 * Carries one print switch between its automation getter, copies of the object and a "Filter"
 * element, where save() writes the two texts that load() tells apart.
 */
#include "workbench/framework/ElementFilter.h"

#include "workbench/framework/FrameworkXml.h"

#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr char16_t printAttribute[] = u"PrintEnabled";

} // namespace

HRESULT STDMETHODCALLTYPE ElementFilter::get_PrintEnabled(VARIANT_BOOL* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = m_printEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

ComPtr<ElementFilter> ElementFilter::clone() const { return make<ElementFilter>(m_printEnabled); }

ComPtr<IXmlElement> ElementFilter::save(IXmlDocument* document) const
{
    ComPtr<IXmlElement> element = fwxml::createElement(document, u"Filter");
    fwxml::setAttribute(element.get(), printAttribute, m_printEnabled ? u"True" : u"False");
    return element;
}

void ElementFilter::load(IXmlElement* element)
{
    // Just the exact text "False" turns printing off; a missing or unreadable attribute, or
    // "false" in lower case, turns it on, whatever the switch was before.
    m_printEnabled = fwxml::attribute(element, printAttribute).value_or(u"") != u"False";
}

} // namespace workbench
