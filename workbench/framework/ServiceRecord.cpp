/*
 * Keeps a letter, a value text and a print flag, filled either by SetRecord or from a stored
 * element, and writes them back under the same three attribute names that Load reads. The COM
 * methods check the pointers they need before touching the record. The one derived value comes
 * from text(), which get_Text hands out as a BSTR.
 */
#include "workbench/framework/ServiceRecord.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr char16_t letterAttribute[] = u"Letter";
constexpr char16_t valuesAttribute[] = u"Values";
constexpr char16_t printAttribute[] = u"Print";

} // namespace

HRESULT STDMETHODCALLTYPE ServiceRecord::get_Text(BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = text::newBstr(text());
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE ServiceRecord::SetRecord(IElementFilter* iefFilter, BSTR sLetter, BSTR sValues)
{
    return guarded([&]() -> HRESULT {
        VARIANT_BOOL enabled = VARIANT_TRUE;
        // The filter is asked before any member changes, so its failure leaves the old record
        // whole.
        if (iefFilter) RETURN_IF_FAILED(iefFilter->get_PrintEnabled(&enabled));
        // Both copies are made before either member is replaced: running out of memory here cannot
        // leave a new letter beside old values.
        std::u16string letter(text::view(sLetter));
        std::u16string values(text::view(sValues));
        m_letter = std::move(letter);
        m_values = std::move(values);
        m_printEnabled = enabled != VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE ServiceRecord::Load(IXmlElement* ixeIn, ILog*)
{
    return guarded([&]() -> HRESULT {
        if (!ixeIn) return E_POINTER;
        // An attribute that cannot be read counts as missing.
        m_letter = fwxml::attribute(ixeIn, letterAttribute).value_or(u"");
        m_values = fwxml::attribute(ixeIn, valuesAttribute).value_or(u"");
        // The comparison is exact, so "false" in lower case still lets the record print.
        m_printEnabled = fwxml::attribute(ixeIn, printAttribute).value_or(u"") != u"False";
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE ServiceRecord::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!ixdOwner) return E_POINTER;
        ComPtr<IXmlElement> element = fwxml::createElement(ixdOwner, u"ServiceRecord");
        fwxml::setAttribute(element.get(), letterAttribute, m_letter);
        fwxml::setAttribute(element.get(), valuesAttribute, m_values);
        fwxml::setAttribute(element.get(), printAttribute, m_printEnabled ? u"True" : u"False");
        *pVal = element.detach();
        return S_OK;
    });
}

std::u16string ServiceRecord::text() const
{
    // Just one slash is dropped: "//3" gives "/3". The empty test must come first, as front()
    // needs a character.
    if (!m_values.empty() && m_values.front() == u'/') return m_values.substr(1);
    return m_values;
}

} // namespace workbench
