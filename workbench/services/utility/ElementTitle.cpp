/*
 * Builds a window caption from a test's name and its place among its siblings. GetCaption fetches
 * the name and puts the result of positionOf before it; positionOf walks the parent's children and
 * uses sameObject to recognise the test. Trouble in finding the position only drops the prefix,
 * while a failure to get the information or the name fails the call.
 */
#include "workbench/services/utility/ElementTitle.h"

#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <string>

namespace workbench {

namespace {

// COM guarantees a stable pointer only for IUnknown, so both sides are asked for it before
// comparing; two interface pointers to one object may differ. Null equals nothing, not even null.
bool sameObject(IUnknown* a, IUnknown* b)
{
    ComPtr<IUnknown> x;
    ComPtr<IUnknown> y;
    return a && b && SUCCEEDED(a->QueryInterface(IUnknown::iid, x.put_void())) &&
           SUCCEEDED(b->QueryInterface(IUnknown::iid, y.put_void())) && x.get() == y.get();
}

// "position / count " of the test among its parent's children; "" for a test without a parent
// container or one the parent does not hold.
std::u16string positionOf(ITestElement* test)
{
    ComPtr<ITestElement> parent;
    if (FAILED(test->get_Parent(parent.put())) || !parent) return {};
    ComPtr<ITestContainer> container;
    if (FAILED(parent->QueryInterface(ITestContainer::iid, container.put_void())) || !container) return {};
    LONG count = 0;
    if (FAILED(container->get_Count(&count))) return {};
    // Items count from 1, and a child that cannot be fetched is passed over but still counted: the
    // second of seven gives "2 / 7 ".
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        if (SUCCEEDED(container->get_item(index, child.put())) && sameObject(child.get(), test)) {
            const std::string text = std::to_string(index) + " / " + std::to_string(count) + " ";
            return std::u16string(text.begin(), text.end());
        }
    }
    return {};
}

} // namespace

HRESULT ElementTitle::GetCaption(ITestElement* iteTest, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!iteTest) return S_OK;
    return guarded([&] {
        ComPtr<IElementInfo> info;
        THROW_IF_FAILED(iteTest->get_Info(info.put()));
        if (!info) return;
        Bstr name;
        THROW_IF_FAILED(info->get_Name(name.put()));
        // Tested before the position is added, so a nameless test does not get a caption of
        // numbers alone.
        if (name.view().empty()) return;
        *pVal = text::newBstr(positionOf(iteTest) + name.str());
    });
}

} // namespace workbench
