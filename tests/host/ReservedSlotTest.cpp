// Reserved slots keep the positions of the used operations without burdening implementers: an
// object that implements only the used operations is complete, and its reserved slots answer
// E_NOTIMPL.
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The seven base operations, stubbed: these objects live on the stack and are never shared.
template <class I>
struct DispatchStub : I {
    // Refuses every interface and clears the out pointer, as COM requires on failure. ppv must not
    // be null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The constant count means Release never destroys the object; its scope ends its life.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

// A report that implements exactly the six operations the plug-in calls and records the last one.
struct UsedOnlyReport final : DispatchStub<IReport> {
    // -1 is not a slot number, so it stands for no used operation having been called yet.
    int lastCalled = -1;
    HRESULT STDMETHODCALLTYPE put_TableFormat(LONG) override { return record(5); }
    // Ignores its first argument and writes a fixed value, which the test looks for to prove that
    // the out parameter was filled by this object. pVal must not be null.
    HRESULT STDMETHODCALLTYPE get_Width(LONG, LONG* pVal) override
    {
        *pVal = 9760;
        return record(11);
    }
    HRESULT STDMETHODCALLTYPE put_TableBorder(SHORT) override { return record(16); }
    HRESULT STDMETHODCALLTYPE put_TableSpacing(LONG) override { return record(20); }
    HRESULT STDMETHODCALLTYPE AddTable(BSTR*, BSTR*, BSTR*, LONG, LONG, LONG) override { return record(29); }
    HRESULT STDMETHODCALLTYPE Translate(BSTR, BSTR, VARIANT*, BSTR*) override { return record(36); }

    // Each override passes its own position, so these numbers must agree with the IReport rows of
    // the service slot tests: 5, 11, 16, 20, 29 and 36.
    HRESULT record(int slot)
    {
        lastCalled = slot;
        return S_OK;
    }
};

struct UsedOnlyButton final : DispatchStub<ITgButton> {
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override
    {
        *pVal = 900;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL) override { return S_OK; }
};

} // namespace

TEST(ReservedSlots, ObjectWithOnlyTheUsedOperationsIsComplete)
{
    // A single pure virtual operation left without an override would make the type abstract, and
    // the local objects in the next test would then not compile either.
    EXPECT_FALSE(std::is_abstract_v<UsedOnlyReport>);
    EXPECT_FALSE(std::is_abstract_v<UsedOnlyButton>);
}

TEST(ReservedSlots, ReservedSlotsAnswerNotImplementedAndUsedOnesReachTheObject)
{
    UsedOnlyReport object;
    // Calling through the interface pointer goes by way of the virtual functions, as a client's
    // call does.
    IReport* report = &object;
    using Reserved = HRESULT (STDMETHODCALLTYPE IReport::*)();
    // Takes the first and last reserved slot of each run between used ones. Between the used 5 and
    // 11, for example, these are 6 and 10, where a shift by one would show first.
    const Reserved reserved[] = {
        &IReport::Reserved0,  &IReport::Reserved4,  &IReport::Reserved6,  &IReport::Reserved10,
        &IReport::Reserved12, &IReport::Reserved15, &IReport::Reserved17, &IReport::Reserved19,
        &IReport::Reserved21, &IReport::Reserved28, &IReport::Reserved30, &IReport::Reserved35,
    };
    // Must run before the used operations are called, since those change lastCalled. While it
    // stays at -1, no reserved call has landed on a used operation.
    for (Reserved slot : reserved) {
        EXPECT_EQ((report->*slot)(), E_NOTIMPL);
        EXPECT_EQ(object.lastCalled, -1);
    }

    LONG width = 0;
    EXPECT_EQ(report->get_Width(10, &width), S_OK);
    EXPECT_EQ(width, 9760);
    EXPECT_EQ(object.lastCalled, 11);
    // Null arguments are fine here because this override looks at none of them.
    EXPECT_EQ(report->Translate(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(object.lastCalled, 36);

    UsedOnlyButton buttonObject;
    ITgButton* button = &buttonObject;
    // Reserved7 fills the place between get_ID at 6 and put_Visible at 8.
    EXPECT_EQ(button->Reserved7(), E_NOTIMPL);
    LONG id = 0;
    EXPECT_EQ(button->get_ID(&id), S_OK);
    EXPECT_EQ(id, 900);
}
