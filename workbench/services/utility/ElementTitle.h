// The host's element title service (a global service): the caption of a window that shows a test,
// which is the name of the test's element information, after the test's position among its
// parent's children when it has a parent container ("2 / 7 Earth leakage - normal condition");
// "" for no test, no information or no name.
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
