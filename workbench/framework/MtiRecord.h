// One instrument used by a run: the plug-in it belongs to, its number in the run's instrument
// list, its identity and its named properties. Plug-ins create records by class identity
// (CLSID_MtiRecord) and add them to the run's list.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "workbench/framework/MtiProperties.h"

#include <string>

namespace workbench {

class MtiRecord : public ComObject<MtiRecord, IMtiRecord> {
public:
    static constexpr GUID class_id = make_guid("9100678C-DA4E-49BB-AE03-C220149DC460");

    MtiRecord() = default;

    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_FirmwareVersion(BSTR* pVal) override;
    // Null until the first property is added.
    HRESULT STDMETHODCALLTYPE get_Properties(IMtiProperties** pVal) override;
    HRESULT STDMETHODCALLTYPE Initialize(BSTR sPlugInID, LONG lID) override;
    HRESULT STDMETHODCALLTYPE SetData(BSTR sType, BSTR sSerialNumber, BSTR sFirmwareVersion) override;
    // A property of a name already present takes the new value.
    HRESULT STDMETHODCALLTYPE AddProperty(BSTR sName, BSTR sValue) override;

    const std::u16string& plugInId() const noexcept { return m_plugInId; }
    LONG id() const noexcept { return m_id; }
    const std::u16string& type() const noexcept { return m_type; }
    const std::u16string& serialNumber() const noexcept { return m_serialNumber; }
    const std::u16string& firmwareVersion() const noexcept { return m_firmwareVersion; }
    MtiProperties* properties() const noexcept { return m_properties.get(); }

protected:
    ~MtiRecord() override = default;

private:
    std::u16string m_plugInId;
    LONG m_id = 0;
    std::u16string m_type;
    std::u16string m_serialNumber;
    std::u16string m_firmwareVersion;
    ComPtr<MtiProperties> m_properties;
};

} // namespace workbench
