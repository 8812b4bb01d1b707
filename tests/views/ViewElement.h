// A test element as the result view meets it: its ID, its name (through a host element info), its
// result with one measurement, and its limits with standards of limit entries. Everything else
// says E_NOTIMPL.
#pragma once

#include "StubTestElement.h"

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"

#include <optional>
#include <string>
#include <vector>

class ViewElement : public StubTestElement<ViewElement> {
public:
    // One limit entry: key, unit and the high and low limits that are set.
    struct Entry {
        std::optional<float> high;
        std::optional<float> low;
        std::u16string key = u"NO LIMIT KEY";
    };

    ViewElement(LONG id, std::u16string name);

    static ComPtr<ViewElement> create(LONG id, std::u16string name = u"Protective earth")
    {
        return make<ViewElement>(id, std::move(name));
    }

    ITestElement* element() { return interface<ITestElement>(); }
    CVORNResultData& result() const { return *m_result; }

    // A new measurement of value with unit and flags in the result, with status.
    void measure(double value, std::u16string_view unit, std::u16string_view flags = u"", LONG status = 1);
    // The same with a value as a sequence adds its own; an empty value adds none.
    void measure(const Variant& value, std::u16string_view unit, std::u16string_view flags = u"", LONG status = 1);
    // Adds a standard with these names and entries to the limits.
    void addStandard(std::u16string_view alphaName, std::u16string_view completeName, const std::vector<Entry>& entries);
    void removeLimits() { m_limits = nullptr; }
    void rename(std::u16string_view name);

    // ITestElement
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override;

protected:
    ~ViewElement() override = default;

private:
    LONG m_id;
    ComPtr<IElementInfo> m_info;
    ComPtr<CVORNResultData> m_result;
    ComPtr<CVORNLimitData> m_limits;
};
