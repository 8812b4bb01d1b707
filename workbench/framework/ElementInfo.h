// The names and texts of a test element: its display name, and the type and parameter texts that
// the catalogue gives it (operations 6 and 7 answer the type and the parameter that
// SetTypeAndParameter wrote). The generic element bases hold one each and copy it with clone().
//
// Stored form, for the bases to keep with their element:
//     <Info Name="Protective earth - 10 A" Type="Protective earth" Parameter="10 A"/>
// Missing attributes read as "".
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

#include <string>

namespace workbench {

class ElementInfo : public ComObject<ElementInfo, IElementInfo> {
public:
    static constexpr GUID class_id = make_guid("AFAC0E63-B922-4457-AB19-BE9FEC540319");

    ElementInfo() = default;
    ElementInfo(std::u16string name, std::u16string typeText, std::u16string parameterText);

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) override;
    HRESULT STDMETHODCALLTYPE get_TypeText(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ParameterText(BSTR* pVal) override;
    // Sets both texts; the name stays.
    HRESULT STDMETHODCALLTYPE SetTypeAndParameter(BSTR sType, BSTR sParameter) override;

    const std::u16string& name() const noexcept { return m_name; }
    const std::u16string& typeText() const noexcept { return m_typeText; }
    const std::u16string& parameterText() const noexcept { return m_parameterText; }

    ComPtr<ElementInfo> clone() const;
    // A new "Info" element (throws HResultError).
    ComPtr<IXmlElement> save(IXmlDocument* document) const;
    // Replaces the names and texts with the stored ones.
    void load(IXmlElement* element);

protected:
    ~ElementInfo() override = default;

private:
    std::u16string m_name;
    std::u16string m_typeText;
    std::u16string m_parameterText;
};

} // namespace workbench
