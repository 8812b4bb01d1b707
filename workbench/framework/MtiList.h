// The instruments used by a run, in the order they were added.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <vector>

namespace workbench {

class MtiList : public ComObject<MtiList, IMtiList> {
public:
    MtiList() = default;

    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;
    // A null record fails with E_POINTER and adds nothing.
    HRESULT STDMETHODCALLTYPE Add(IMtiRecord* imrRecord) override;
    // The first record with that plug-in identifier (exact) and identifier; null with S_OK when none.
    HRESULT STDMETHODCALLTYPE Find(BSTR sPlugInID, LONG lID, IMtiRecord** pVal) override;
    // The records as VT_DISPATCH items, a snapshot of the list as it is now.
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override;

    const std::vector<ComPtr<IMtiRecord>>& records() const noexcept { return m_records; }

protected:
    ~MtiList() override = default;

private:
    std::vector<ComPtr<IMtiRecord>> m_records;
};

} // namespace workbench
