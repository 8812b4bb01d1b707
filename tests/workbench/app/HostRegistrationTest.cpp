// The workbench's start-up call: every host class can be made the way the plug-in makes it, global
// services answer one shared instance, and the registration can be revoked and made again.
#include "workbench/app/HostRegistration.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

#include <gtest/gtest.h>


namespace {

// One way of asking for a host class. shared says whether repeated requests must give the same
// object or a new one.
struct HostClassCase {
    const char* label;
    CLSID clsid;
    const char16_t* progId;
    IID iid;
    bool shared;
};

// XmlDocument has two rows because one class answers two interfaces, so a CLSID may repeat here
// although the registration table must hold it once.
constexpr HostClassCase host_class_cases[] = {
    {"language", CLSID_Language, PROGID_Language, ILanguage::iid, true},
    {"errors", CLSID_ErrorService, PROGID_ErrorService, IErrorService::iid, true},
    {"comms", CLSID_CommsService, PROGID_CommsService, ICommsService::iid, true},
    {"XML tools", CLSID_XmlTools, PROGID_XmlTools, IXmlTools::iid, true},
    {"utilities", CLSID_Utilities, PROGID_Utilities, IUtilities::iid, true},
    {"element title", CLSID_ElementTitle, PROGID_ElementTitle, IElementTitle::iid, true},
    {"host images", CLSID_HostImages, PROGID_HostImages, IHostImages::iid, true},
    {"registry key", CLSID_RegistryKey, PROGID_RegistryKey, IRegistryKey::iid, false},
    {"XML document", CLSID_XmlDocument, PROGID_XmlDocument, IXmlDocument::iid, false},
    {"XML parser", CLSID_XmlDocument, PROGID_XmlDocument, IXmlParser::iid, false},
    {"toolbar", CLSID_XTgToolbar, PROGID_XTgToolbar, XTgToolbar::iid, false},
    {"content pane", CLSID_XTgContentPane, PROGID_XTgContentPane, XTgContentPane::iid, false},
    {"page descriptor", CLSID_TgPage, PROGID_TgPage, ITgPage::iid, false},
};

// The result is held as IUnknown whatever iid was asked for, which works since every COM interface
// begins with IUnknown's methods.
ComPtr<IUnknown> create(const CLSID& clsid, const IID& iid, HRESULT& hr)
{
    ComPtr<IUnknown> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object.put_void());
    return object;
}

// Two interface pointers of one object may differ, but COM guarantees that asking for IUnknown
// gives the same pointer each time, so only these may be compared.
ComPtr<IUnknown> identity(const ComPtr<IUnknown>& object) { return object.as<IUnknown>(); }

class HostRegistrationTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(workbench::registerHostClasses(), S_OK); }
    // Later tests of this executable find the process as it was: no host classes, no services.
    void TearDown() override { workbench::revokeHostClasses(); }
};

TEST_F(HostRegistrationTest, EveryClassIsMadeByIdentityAndByProgrammaticName)
{
    for (const HostClassCase& c : host_class_cases) {
        SCOPED_TRACE(c.label);
        // Starts as a failure so that S_OK can only come from the call.
        HRESULT hr = E_FAIL;
        const ComPtr<IUnknown> first = create(c.clsid, c.iid, hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_TRUE(first);

        CLSID byName{};
        ASSERT_EQ(CLSIDFromProgID(c.progId, &byName), S_OK);
        EXPECT_TRUE(byName == c.clsid);
        const ComPtr<IUnknown> second = create(byName, c.iid, hr);
        ASSERT_EQ(hr, S_OK);
        // first is still held here, so a newly made object cannot get its address and pass for the
        // shared one.
        EXPECT_EQ(identity(first) == identity(second), c.shared)
            << (c.shared ? "a global service answers one instance" : "an object is made anew for each use");
    }
}

TEST_F(HostRegistrationTest, TheTableHoldsEachIdentityOnce)
{
    const auto table = workbench::hostClassTable();
    // k starts after i, so each pair is compared once and no entry with itself: three entries give
    // 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t k = i + 1; k < table.size(); ++k) EXPECT_FALSE(table[i].clsid == table[k].clsid) << i << " " << k;
}

TEST_F(HostRegistrationTest, AskingForAnInterfaceTheClassLacksFailsCleanly)
{
    HRESULT hr = S_OK;
    const ComPtr<IUnknown> none = create(CLSID_XmlTools, IRegistryKey::iid, hr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_FALSE(none);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_RegistryKey, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.put_void()),
              S_OK);
    ComPtr<IUnknown> aggregated;
    // A non-null outer object asks for aggregation; the factory merely serves as some valid
    // IUnknown.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IUnknown::iid, aggregated.put_void()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::iid, nullptr), E_POINTER);
}

TEST_F(HostRegistrationTest, RegisteringTwiceRegistersOnceAndRevokingEndsIt)
{
    // The second registration, since SetUp already made the first.
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    HRESULT hr = E_FAIL;
    // Held across the revoke to show that revoking drops the registration's own reference and not
    // those of callers.
    ComPtr<IUnknown> held = create(CLSID_ErrorService, IErrorService::iid, hr);
    ASSERT_EQ(hr, S_OK);

    workbench::revokeHostClasses();
    for (const HostClassCase& c : host_class_cases) {
        SCOPED_TRACE(c.label);
        const ComPtr<IUnknown> after = create(c.clsid, c.iid, hr);
        EXPECT_FALSE(after) << "one revoke ends a double registration";
        EXPECT_TRUE(FAILED(hr));
        CLSID byName{};
        EXPECT_TRUE(FAILED(CLSIDFromProgID(c.progId, &byName)));
    }
    EXPECT_TRUE(query_class<workbench::ErrorService>(held.get())) << "a service still referenced lives on";

    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    const ComPtr<IUnknown> fresh = create(CLSID_ErrorService, IErrorService::iid, hr);
    ASSERT_EQ(hr, S_OK);
    // held keeps the old object alive, so a different identity must be a new instance.
    EXPECT_NE(identity(fresh), identity(held)) << "revoking released the shared instance";
}

TEST_F(HostRegistrationTest, RevokingReleasesTheSharedServices)
{
    // Undoes SetUp's registration first, so that the baseline count includes no factories or
    // services.
    workbench::revokeHostClasses();
    const long before = ComObjectCounter::live();
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    for (const HostClassCase& c : host_class_cases) {
        if (!c.shared) continue;
        HRESULT hr = E_FAIL;
        // The returned pointer is released at the end of this statement, so what stays counted
        // afterwards is held by the registration.
        EXPECT_TRUE(create(c.clsid, c.iid, hr)) << c.label;
    }
    EXPECT_GT(ComObjectCounter::live(), before);
    // TearDown revokes once more after this, so revoking must also work when nothing is
    // registered.
    workbench::revokeHostClasses();
    EXPECT_EQ(ComObjectCounter::live(), before) << "factories and shared instances are gone";
}

} // namespace
