// One measured quantity of a test: the value the tester reported, its unit and flag text, a status
// code and a description key. The host reads and stores it through IMeasurement; the test element
// and the sequence fill it through the internal operations; the result data saves, loads and
// prints it.
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostContract.h"

#include <string>
#include <string_view>

class CVORNMeasurement : public ComObject<CVORNMeasurement, IMeasurement> {
public:
    static constexpr GUID class_id = make_guid("A366D327-499D-47A2-A4F8-E60A7A1DDD70");

    // The one limit key of every measurement and limit entry of the plug-in.
    static constexpr std::u16string_view NoLimitKey = kNoLimitKey;

    CVORNMeasurement() = default;

    // IMeasurement
    HRESULT STDMETHODCALLTYPE get_Description(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Key(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_LimitKey(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Unit(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* pVal) override;
    HRESULT STDMETHODCALLTYPE get_PresetValue(VARIANT* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ValueType(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ValueFormat(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Flags(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ToolTipText(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;

    // Internal operations.

    // Adds value to the held value (an empty held value plus a number gives the number), then
    // takes unit and flags. A value that is no number leaves the held value as it is. limitKey is
    // not taken: the key stays NoLimitKey.
    void AddValue(const Variant& value, std::u16string_view unit, std::u16string_view flags,
                  std::u16string_view limitKey);
    void SetStatus(LONG status) noexcept { m_status = status; }
    // True when the limit data finds a selected standard that this value fails; false when the
    // limits cannot be asked.
    bool FailsLimits(ILimitData* limits, IStandardCollection* selected);
    // The report row: "|" + six blanks + description text + "|" + value (with the digits the
    // tester sent, ValueText.h) + "|" + unit + ";". report is not used.
    std::u16string ReportLine(IReport* report) const;

    const Variant& Value() const noexcept { return m_value; }
    LONG Status() const noexcept { return m_status; }
    const std::u16string& Unit() const noexcept { return m_unit; }
    const std::u16string& Flags() const noexcept { return m_flags; }
    const std::u16string& Description() const noexcept { return m_description; }

protected:
    ~CVORNMeasurement() override = default;

private:
    // The value as stored: invariant form without blanks; "" for an empty value.
    std::u16string valueText() const;

    Variant m_value;
    std::u16string m_flags;
    std::u16string m_unit;
    LONG m_status = 0;
    std::u16string m_description;
    std::u16string m_limitKey{NoLimitKey};
};
