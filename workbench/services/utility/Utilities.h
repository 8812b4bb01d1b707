// The host's utility service (a global service): texts of values and membership in a list.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class Utilities : public ComObject<Utilities, IUtilities> {
public:
    // Numbers in the invariant form ("12", "-.5", "1E+15"), Booleans "True" / "False", texts as
    // they are, Empty as ""; other values fail with DISP_E_TYPEMISMATCH.
    HRESULT STDMETHODCALLTYPE ValueToText(VARIANT vValue, BSTR* pVal) override;
    // avList: a one-dimensional array of values (any element type); null or VT_EMPTY is an empty
    // list. Numbers (Booleans among them, True being -1) compare by value whatever their types,
    // texts exactly (case counts), a text and a number by the number the whole text reads as;
    // Empty matches Empty, Null matches nothing.
    HRESULT STDMETHODCALLTYPE IsInList(VARIANT vValue, VARIANT* avList, VARIANT_BOOL* pVal) override;

protected:
    ~Utilities() override = default;
};

} // namespace workbench
