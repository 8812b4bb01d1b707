// The host's element title service (a global service): the caption of a window that shows a test,
// which is the name of the test's element information; "" for no test or no information.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class ElementTitle : public ComObject<ElementTitle, IElementTitle> {
public:
    HRESULT STDMETHODCALLTYPE GetCaption(ITestElement* iteTest, BSTR* pVal) override;

protected:
    ~ElementTitle() override = default;
};

} // namespace workbench
