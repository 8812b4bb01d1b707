/*
 * Answers a test's caption by going from the test to its information and on to the name; where
 * either is missing, the caption stays null with S_OK.
 */
#include "workbench/services/ElementTitle.h"

#include "platform/automation/Errors.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

namespace workbench {

HRESULT ElementTitle::GetCaption(ITestElement* iteTest, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!iteTest) return S_OK;
    return guarded([&] {
        ComPtr<IElementInfo> info;
        THROW_IF_FAILED(iteTest->get_Info(info.put()));
        if (info) THROW_IF_FAILED(info->get_Name(pVal));
    });
}

} // namespace workbench
