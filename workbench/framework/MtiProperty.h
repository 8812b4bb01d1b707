// One named property of an instrument record, such as a tester's "calib" value.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <string>
#include <string_view>

namespace workbench {

// The name is fixed at construction, as no member changes it; the value can be replaced through
// put_Value or setValue.
class MtiProperty : public ComObject<MtiProperty, IMtiProperty> {
public:
    MtiProperty(std::u16string_view name, std::u16string_view value);

    HRESULT STDMETHODCALLTYPE get_Value(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Value(BSTR sValue) override;

    const std::u16string& name() const noexcept { return m_name; }
    // Refers to the live member, so a later put_Value or setValue changes what the reference
    // shows; copy it to keep the old text.
    const std::u16string& value() const noexcept { return m_value; }
    void setValue(std::u16string_view value) { m_value = value; }

protected:
    ~MtiProperty() override = default;

private:
    std::u16string m_name;
    std::u16string m_value;
};

} // namespace workbench
