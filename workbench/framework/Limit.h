// One limit entry of a standard: the key of the measurements it judges, their unit, and up to two
// limits, index 0 the high limit and index 1 the low limit. A value lies within the entry when it
// is at most the high limit and at least the low limit, both bounds included; an entry without
// either limit sets no bound.
//
// Limits are single-precision numbers, as the interface hands them out and as the measurements are
// judged: a limit read from the text ".3" is the float nearest 0.3, so a reading of 0.3 lies
// exactly on it and passes.
//
// Stored form, a child of its "Standard" element (see StandardCollection.h):
//     <Limit Key="NO LIMIT KEY" Unit="Ohm" High=".3" Low="0"/>
// "High" and "Low" are written only for a limit that is set, in the invariant number form (the
// shortest text that reads back as the same float, no zero before the point between -1 and 1);
// a missing or empty attribute means the limit is not set.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

#include <optional>
#include <string>
#include <string_view>

namespace workbench {

class Limit : public ComObject<Limit, ILimit> {
public:
    static constexpr GUID class_id = make_guid("051271A0-8DE8-43B0-AB6F-B89B0F071437");
    static constexpr LONG highIndex = 0;
    static constexpr LONG lowIndex = 1;

    Limit() = default;
    Limit(std::u16string key, std::u16string unit, std::optional<float> high, std::optional<float> low);

    HRESULT STDMETHODCALLTYPE get_Key(BSTR* pVal) override;
    // The limit of that index; 0 for a limit that is not set. Any index but 0 and 1 fails with
    // DISP_E_BADINDEX.
    HRESULT STDMETHODCALLTYPE get_Value(LONG lIndex, FLOAT* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Present(LONG lIndex, VARIANT_BOOL* pVal) override;
    // sHigh and sLow in the invariant number form; "" leaves that limit unset. A text that is not a
    // number fails with DISP_E_TYPEMISMATCH, one beyond the single-precision range (or not finite)
    // with DISP_E_OVERFLOW; a failing call changes nothing.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR sKey, BSTR sUnit, BSTR sHigh, BSTR sLow) override;

    const std::u16string& key() const noexcept { return m_key; }
    const std::u16string& unit() const noexcept { return m_unit; }
    std::optional<float> high() const noexcept { return m_high; }
    std::optional<float> low() const noexcept { return m_low; }
    bool setsBound() const noexcept { return m_high || m_low; }
    // Whether value respects the limits that are set (NaN respects none).
    bool admits(float value) const noexcept;

    ComPtr<Limit> clone() const;
    // A new "Limit" element (throws HResultError).
    ComPtr<IXmlElement> save(IXmlDocument* document) const;
    // A limit read from a stored element: what can be read is taken, each limit that does not read
    // as a number stays unset and is reported to the log.
    static ComPtr<Limit> load(IXmlElement* element, ILog* log);

    // The text of a limit: "" or a finite number within the single-precision range.
    static HRESULT parseLimit(std::u16string_view text, std::optional<float>& out) noexcept;
    static std::u16string limitText(std::optional<float> limit);

protected:
    ~Limit() override = default;

private:
    std::optional<float> limitAt(LONG index) const;

    std::u16string m_key;
    std::u16string m_unit;
    std::optional<float> m_high;
    std::optional<float> m_low;
};

} // namespace workbench
