// A standard of the host: its two names (the short designation, AlphaName, and the full title,
// CompleteName), a flag word kept as given, and its limit entries in the order they were added.
//
// Evaluate judges a value against the entries of one key (compared exactly): 1 (passed) when the
// value lies within every limit that those entries set, 2 (failed) when it lies outside one of
// them, 0 when the standard sets no limit for the key (no entry of that key, or entries without a
// high or low limit). Several entries of one key thus act as their tightest pair. A value that is
// not a number lies within no limit.
//
// Stored form, a child of the collection's element (see StandardCollection.h):
//     <Standard AlphaName="EN 62353" CompleteName="Recurrent test ..." Flags="1">
//       <Limit .../>
//     </Standard>
// "Flags" is the decimal flag word. Other children are ignored when loading.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/framework/Limit.h"

#include <string>
#include <string_view>
#include <vector>

namespace workbench {

class Standard : public ComObject<Standard, IStandard> {
public:
    static constexpr GUID class_id = make_guid("9C11B224-18C8-4C00-9D4A-9E66126AF390");
    // Evaluate's answers, on the shared status scale.
    static constexpr LONG noLimit = 0;
    static constexpr LONG passed = 1;
    static constexpr LONG failed = 2;

    Standard() = default;
    Standard(std::u16string alphaName, std::u16string completeName, LONG flags = 0);

    HRESULT STDMETHODCALLTYPE get_AlphaName(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_CompleteName(BSTR* pVal) override;
    // A snapshot of the entries; null while the standard holds none.
    HRESULT STDMETHODCALLTYPE get_Limits(IEnumVARIANT** pVal) override;
    // Only limits made by this host (CLSID_Limit) can be stored: any other object fails with
    // E_INVALIDARG. The entry is shared, not copied.
    HRESULT STDMETHODCALLTYPE AddLimit(ILimit* ilmLimit) override;
    // vOption is accepted and not used.
    HRESULT STDMETHODCALLTYPE Evaluate(BSTR sLimitKey, FLOAT rValue, VARIANT vOption, LONG* pVal) override;
    // Sets the names and the flag word; the entries stay.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR sAlphaName, BSTR sCompleteName, LONG lFlags) override;

    const std::u16string& alphaName() const noexcept { return m_alphaName; }
    const std::u16string& completeName() const noexcept { return m_completeName; }
    LONG flags() const noexcept { return m_flags; }
    const std::vector<ComPtr<Limit>>& limits() const noexcept { return m_limits; }
    void addLimit(ComPtr<Limit> limit);
    bool isNamed(std::u16string_view alphaName, std::u16string_view completeName) const noexcept;
    LONG evaluate(std::u16string_view key, float value) const noexcept;

    // A copy with copies of the entries.
    ComPtr<Standard> clone() const;
    // A new "Standard" element holding the entries (throws HResultError).
    ComPtr<IXmlElement> save(IXmlDocument* document) const;
    // A standard read from a stored element: every "Limit" child becomes an entry.
    static ComPtr<Standard> load(IXmlElement* element, ILog* log);

protected:
    ~Standard() override = default;

private:
    std::u16string m_alphaName;
    std::u16string m_completeName;
    LONG m_flags = 0;
    std::vector<ComPtr<Limit>> m_limits;
};

} // namespace workbench
