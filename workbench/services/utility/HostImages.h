// The host's pictures (a global service), by identifier:
//   101  the application's icon, 32 x 32 (the window icon of the test guide)
// Any other identifier has no picture: null with S_OK. Pictures are made once and shared.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <map>

namespace workbench {

class HostImages : public ComObject<HostImages, IHostImages> {
public:
    static constexpr LONG application_icon = 101;

    HRESULT STDMETHODCALLTYPE get_Picture(LONG lID, IPictureDisp** pVal) override;

protected:
    ~HostImages() override;

private:
    std::map<LONG, ComPtr<IPictureDisp>> pictures_;
};

} // namespace workbench
