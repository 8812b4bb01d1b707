// The named properties of an instrument record, in the order they were added.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "workbench/framework/MtiProperty.h"

#include <string_view>
#include <vector>

namespace workbench {

class MtiProperties : public ComObject<MtiProperties, IMtiProperties> {
public:
    MtiProperties() = default;

    // The property of exactly that name (case-sensitive); null with S_OK when there is none.
    HRESULT STDMETHODCALLTYPE get_Item(BSTR sName, IMtiProperty** pVal) override;

    // Sets the property's value, adding the property when the name is new.
    void set(std::u16string_view name, std::u16string_view value);
    MtiProperty* find(std::u16string_view name) const noexcept;
    std::size_t count() const noexcept { return m_properties.size(); }

protected:
    ~MtiProperties() override = default;

private:
    std::vector<ComPtr<MtiProperty>> m_properties;
};

} // namespace workbench
