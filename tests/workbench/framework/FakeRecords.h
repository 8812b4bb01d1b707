// Small stand-ins for the plug-in's configuration, limits and result, as the element bases see
// them: each holds one text value, clones, saves and loads it under its own element name, and
// writes what the bases ask of it into a shared journal. Only what the bases call is implemented.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/HostContract.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// What the fakes were asked to do, in order ("print PlugInData a", "terminate 610", ...).
inline std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

// Counts the fakes alive, so that tests see what a base still holds.
inline int& liveRecords()
{
    static int count = 0;
    return count;
}

// The shared behaviour: a value stored as the attribute "Value" of an element of a fixed name.
class RecordValue {
public:
    RecordValue(std::u16string_view elementName, std::u16string value)
        : elementName_(elementName), value_(std::move(value))
    {
        ++liveRecords();
    }
    RecordValue(const RecordValue&) = delete;
    RecordValue& operator=(const RecordValue&) = delete;
    ~RecordValue() { --liveRecords(); }

    const std::u16string& value() const noexcept { return value_; }
    void setValue(std::u16string value) { value_ = std::move(value); }
    std::u16string_view elementName() const noexcept { return elementName_; }

    HRESULT save(IXmlDocument* document, IXmlElement** pVal) const
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (failSave) return E_FAIL;
        if (saveNothing) return S_OK;
        ComPtr<IXmlElement> element;
        RETURN_IF_FAILED(document->CreateElement(Bstr(elementName_).get(), element.put()));
        RETURN_IF_FAILED(element->put_Attribute(Bstr(u"Value").get(), Bstr(value_).get()));
        *pVal = element.detach();
        return S_OK;
    }
    HRESULT load(IXmlElement* element)
    {
        Bstr name;
        RETURN_IF_FAILED(element->get_Name(name.put()));
        if (name.view() != elementName_) return E_INVALIDARG;
        Bstr value;
        RETURN_IF_FAILED(element->get_Attribute(Bstr(u"Value").get(), value.put()));
        value_ = value.str();
        return S_OK;
    }
    void print() const
    {
        journal().push_back("print " + automation::toUtf8(elementName_) + " " + automation::toUtf8(value_));
    }

    bool failSave = false;
    bool saveNothing = false;
    bool failClone = false;

private:
    std::u16string elementName_;
    std::u16string value_;
};

class FakeConfigData : public ComObject<FakeConfigData, IConfigData>, public RecordValue {
public:
    static constexpr GUID class_id = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A51");
    explicit FakeConfigData(std::u16string value = u"3") : RecordValue(u"PlugInData", std::move(value)) {}

    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override
    {
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IConfigData** pVal) override
    {
        *pVal = nullptr;
        if (failClone) return E_OUTOFMEMORY;
        *pVal = make<FakeConfigData>(value()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override
    {
        *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog*) override { return load(ixeIn); }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override { return save(ixdOwner, pVal); }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*) override
    {
        print();
        return S_OK;
    }

protected:
    ~FakeConfigData() override = default;
};

class FakeLimitData : public ComObject<FakeLimitData, ILimitData>, public RecordValue {
public:
    static constexpr GUID class_id = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A52");
    explicit FakeLimitData(std::u16string value = u"none") : RecordValue(u"ExpectedResult", std::move(value)) {}

    HRESULT STDMETHODCALLTYPE get_Description(BSTR* pVal) override
    {
        *pVal = Bstr(value()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Description(BSTR* pNewValue) override
    {
        setValue(std::u16string(Bstr(*pNewValue).view()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override
    {
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Standards(IStandardCollection** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Owner(ITestElement** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(ILimitData** pVal) override
    {
        *pVal = nullptr;
        if (failClone) return E_OUTOFMEMORY;
        *pVal = make<FakeLimitData>(value()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override
    {
        *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateStandard(BSTR*, BSTR*, IStandard** pVal) override
    {
        *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog*) override { return load(ixeIn); }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override { return save(ixdOwner, pVal); }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override
    {
        print();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateLimits(ILog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FindFailedStandards(IMeasurement*, IStandardCollection*, IStandardCollection** pVal) override
    {
        *pVal = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~FakeLimitData() override = default;
};

class FakeResultData : public ComObject<FakeResultData, IResultData>, public RecordValue {
public:
    static constexpr GUID class_id = make_guid("6C3E1F0A-2B4D-4E5F-8A9B-0C1D2E3F4A53");
    explicit FakeResultData(std::u16string value = u"0") : RecordValue(u"ResultItem", std::move(value)) {}

    HRESULT STDMETHODCALLTYPE get_Comment(BSTR* pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Comment(BSTR*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override
    {
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) override
    {
        *pVal = value() == u"0" ? 0 : 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Measurement(VARIANT, IMeasurement** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_MeasurementCount(LONG* pVal) override
    {
        *pVal = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ServiceRecord(IServiceRecord** pVal) override
    {
        *pVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_MTIID(LONG* pVal) override
    {
        *pVal = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override
    {
        *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog*) override { return load(ixeIn); }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override { return save(ixdOwner, pVal); }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override
    {
        print();
        return S_OK;
    }

protected:
    ~FakeResultData() override = default;
};

} // namespace fakes
