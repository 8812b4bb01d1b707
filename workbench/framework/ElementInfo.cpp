/*
 * Keeps an element's name, type and parameter text, hands them to COM callers as new BSTRs and
 * stores them as attributes of an Info element. Type and parameter are set together, the name
 * alone. load reads back what save wrote.
 */
#include "workbench/framework/ElementInfo.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr char16_t nameAttribute[] = u"Name";
constexpr char16_t typeAttribute[] = u"Type";
constexpr char16_t parameterAttribute[] = u"Parameter";

HRESULT copyOut(const std::u16string& value, BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = text::newBstr(value);
        return S_OK;
    });
}

} // namespace

ElementInfo::ElementInfo(std::u16string name, std::u16string typeText, std::u16string parameterText)
    : m_name(std::move(name)), m_typeText(std::move(typeText)), m_parameterText(std::move(parameterText))
{
}

HRESULT STDMETHODCALLTYPE ElementInfo::get_Name(BSTR* pVal) { return copyOut(m_name, pVal); }

HRESULT STDMETHODCALLTYPE ElementInfo::put_Name(BSTR sName)
{
    return guarded([&] { m_name = text::view(sName); });
}

HRESULT STDMETHODCALLTYPE ElementInfo::get_TypeText(BSTR* pVal) { return copyOut(m_typeText, pVal); }

HRESULT STDMETHODCALLTYPE ElementInfo::get_ParameterText(BSTR* pVal) { return copyOut(m_parameterText, pVal); }

HRESULT STDMETHODCALLTYPE ElementInfo::SetTypeAndParameter(BSTR sType, BSTR sParameter)
{
    return guarded([&] {
        // Both texts are copied before either member changes. The copies may throw but the moves
        // do not, so a failure leaves the old pair whole instead of mixing a new type with an old
        // parameter.
        std::u16string typeText(text::view(sType));
        std::u16string parameterText(text::view(sParameter));
        m_typeText = std::move(typeText);
        m_parameterText = std::move(parameterText);
    });
}

ComPtr<ElementInfo> ElementInfo::clone() const { return make<ElementInfo>(m_name, m_typeText, m_parameterText); }

ComPtr<IXmlElement> ElementInfo::save(IXmlDocument* document) const
{
    ComPtr<IXmlElement> element = fwxml::createElement(document, u"Info");
    fwxml::setAttribute(element.get(), nameAttribute, m_name);
    fwxml::setAttribute(element.get(), typeAttribute, m_typeText);
    fwxml::setAttribute(element.get(), parameterAttribute, m_parameterText);
    return element;
}

void ElementInfo::load(IXmlElement* element)
{
    // A missing attribute reads as empty and clears the old text, unlike the identifiers in
    // ElementCore, which keep their value. All three are read before the members change, so a
    // throwing read leaves the object as it was.
    std::u16string name = fwxml::attribute(element, nameAttribute).value_or(u"");
    std::u16string typeText = fwxml::attribute(element, typeAttribute).value_or(u"");
    std::u16string parameterText = fwxml::attribute(element, parameterAttribute).value_or(u"");
    m_name = std::move(name);
    m_typeText = std::move(typeText);
    m_parameterText = std::move(parameterText);
}

} // namespace workbench
