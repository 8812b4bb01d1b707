// The filter of a test element: whether the element prints itself into the report (and whether its
// service record is printed). Printing is enabled until the host turns it off. The generic element
// bases hold one each and copy it with clone().
//
// Stored form, for the bases to keep with their element:
//     <Filter PrintEnabled="False"/>
// "PrintEnabled" is "True" or "False"; a missing or other text reads as "True".
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class ElementFilter : public ComObject<ElementFilter, IElementFilter> {
public:
    static constexpr GUID class_id = make_guid("791B830A-5E28-49AE-9756-BD709A671D52");

    explicit ElementFilter(bool printEnabled = true) : m_printEnabled(printEnabled) {}

    HRESULT STDMETHODCALLTYPE get_PrintEnabled(VARIANT_BOOL* pVal) override;

    bool printEnabled() const noexcept { return m_printEnabled; }
    void setPrintEnabled(bool enabled) noexcept { m_printEnabled = enabled; }

    ComPtr<ElementFilter> clone() const;
    // Takes the other filter's setting (a base keeps its own filter object when it copies one).
    void copyFrom(const ElementFilter& other) noexcept { m_printEnabled = other.m_printEnabled; }
    // A new "Filter" element (throws HResultError).
    ComPtr<IXmlElement> save(IXmlDocument* document) const;
    void load(IXmlElement* element);

protected:
    ~ElementFilter() override = default;

private:
    bool m_printEnabled;
};

} // namespace workbench
