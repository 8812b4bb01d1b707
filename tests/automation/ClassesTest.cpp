/*
 * Takes a class from its CLSID or program name to a live object, found either in a server library
 * recorded in the registry store or in a factory registered in the running process. The fixture
 * points VELMO_REGISTRY at a randomly named folder for each test and removes it afterwards. Tests
 * fill the store directly through registerServer or through the server library's own entry points,
 * then create objects and check the HRESULT and what was handed back. A server library can go only
 * after its objects are released, so the order of release and CoFreeUnusedLibraries matters.
 */
#include "TestSupport.h"
#include "testserver/TestAdder.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryStore.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Every test works on a registry store of its own in a temporary folder.
class ClassesTest : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        std::random_device random;
        // The random suffix makes it unlikely that test processes running side by side share a
        // folder.
        m_folder = std::filesystem::temp_directory_path() / ("velmo-automation-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
        // Only the path is composed here and no file is written, which lets
        // DamagedStoreIsReportedAndLeftAlone put its own bytes there first.
        const std::filesystem::path file = m_folder / "registry.sqlite3";
        // The last argument overwrites a value already in the environment, so a store configured
        // for the user is not the one the tests write to.
        ASSERT_EQ(setenv("VELMO_REGISTRY", file.c_str(), 1), 0);
    }
    void TearDown() override
    {
        // The locals of the test body are gone by now, so a server without live objects can be
        // unloaded here instead of staying loaded into the next test.
        CoFreeUnusedLibraries();
        unsetenv("VELMO_REGISTRY");
        std::error_code ignored;
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::filesystem::remove_all(m_folder, ignored);
        RuntimeTest::TearDown();
    }

    // Records the library path without checking it, so a test can also name a missing file or a
    // library that is no server. A second call replaces the path, which
    // FailuresToFindTheClassSayWhy uses to swap servers. No program name is written; tests that
    // need one call serverSelfRegistration.
    static void registerServer(const std::string& path)
    {
        registry::RegistryStore store;
        store.setValue("HKEY_CLASSES_ROOT\\CLSID\\" + guid_to_string(CLSID_TestAdder) + "\\InprocServer32", "", path);
    }

    // Registers the test server through its own DllRegisterServer.
    static HRESULT serverSelfRegistration(const char* entry)
    {
        // The entry argument chooses the function, so the same helper also unregisters through
        // DllUnregisterServer. The library is loaded only for the duration of this call.
        void* server = dlopen(VELMO_TEST_SERVER, RTLD_NOW | RTLD_LOCAL);
        if (!server) return CO_E_DLLNOTFOUND;
        auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(server, entry));
        // The function lives in the library, so dlclose has to wait until it has returned. A
        // library without the entry yields CO_E_ERRORINDLL and is still closed.
        const HRESULT hr = fn ? fn() : CO_E_ERRORINDLL;
        dlclose(server);
        return hr;
    }

private:
    std::filesystem::path m_folder;
};

TEST_F(ClassesTest, CreatesAnObjectOfARegisteredServer)
{
    registerServer(VELMO_TEST_SERVER);
    ComPtr<ITestAdder> adder;
    ASSERT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, ITestAdder::iid, adder.put_void()), S_OK);
    LONG sum = 0;
    EXPECT_EQ(adder->Add(2, 40, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    // The same object late-bound, across the module boundary.
    Variant result;
    // The arguments arrive as text and as a double and are converted for the call: "5" and 7.0
    // give 5 + 7 = 12, read back as a 32-bit integer.
    ASSERT_EQ(automation::invokeMethod(adder.as<IDispatch>().get(), 1, {Variant(u"5"), Variant(7.0)}, &result), S_OK);
    EXPECT_EQ(result.int32(), 12);
}

TEST_F(ClassesTest, UnusedServerIsUnloadedOnlyWhenItSaysSo)
{
    registerServer(VELMO_TEST_SERVER);
    ComPtr<ITestAdder> adder;
    ASSERT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, adder.put_void()), S_OK);
    CoFreeUnusedLibraries();
    // RTLD_NOLOAD gives a handle only if the library is already in the process. A successful call
    // still takes a reference, so without the dlclose below the library would stay loaded and the
    // final check would fail.
    void* loaded = dlopen(VELMO_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr) << "a server with live objects stays loaded";
    dlclose(loaded);
    Bstr name;
    // Calling into the object after CoFreeUnusedLibraries shows that its code is still mapped.
    EXPECT_EQ(adder->get_Name(name.put()), S_OK);
    EXPECT_EQ(name, Bstr(u"adder"));
    // The last object has to go first; only then does the next CoFreeUnusedLibraries unload the
    // server.
    adder.reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(dlopen(VELMO_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(ClassesTest, FailuresToFindTheClassSayWhy)
{
    // The pointer starts out non-null, so a failing call that left it untouched would be noticed.
    void* out = reinterpret_cast<void*>(this);
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    registerServer("/nonexistent/libnothing.so");
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, &out), CO_E_DLLNOTFOUND);
    std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    ASSERT_TRUE(info);
    // The code alone does not tell which file was missing, so the description has to contain the
    // path.
    EXPECT_NE(info->description.find(u"/nonexistent/libnothing.so"), std::u16string::npos);

    registerServer(VELMO_NOT_A_SERVER);
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, &out), CO_E_ERRORINDLL);

    registerServer(VELMO_TEST_SERVER);
    CountingFake outer;
    // From here the server is good and the request is at fault: first an outer object for
    // aggregation, then an interface the class does not implement.
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, &outer, CLSCTX_ALL, ITestAdder::iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, IErrorInfo::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ClassesTest, ProgIdsResolveThroughTheStore)
{
    ASSERT_EQ(serverSelfRegistration("DllRegisterServer"), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(ProgId_TestAdder, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestAdder);
    ComPtr<ITestAdder> adder;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ITestAdder::iid, adder.put_void()), S_OK);
    adder.reset();

    // CLSID is itself a key under HKEY_CLASSES_ROOT and the third text is written as a full key
    // path, so a lookup that took any existing key for a program name would wrongly succeed.
    for (const char16_t* bad : {u"VelmoTest.Nothing", u"", u"HKEY_CLASSES_ROOT\\VelmoTest.Adder", u"CLSID"}) {
        SCOPED_TRACE(automation::toUtf8(bad));
        EXPECT_EQ(CLSIDFromProgID(bad, &clsid), CO_E_CLASSSTRING);
    }

    // Unregistering has to remove both records: the program name and the class with its server
    // path.
    ASSERT_EQ(serverSelfRegistration("DllUnregisterServer"), S_OK);
    EXPECT_EQ(CLSIDFromProgID(ProgId_TestAdder, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, adder.put_void()),
              REGDB_E_CLASSNOTREG);
}

// A class of the host itself, registered in the process.
struct IHostThing : IUnknown {
    static constexpr IID iid = make_guid("2F4E6A8C-0001-4B3D-9E5F-7A1C3B5D7F91");
};
inline constexpr CLSID CLSID_HostThing = make_guid("2F4E6A8C-0002-4B3D-9E5F-7A1C3B5D7F92");

// Adds nothing to IUnknown, which is enough to prove creation. The protected destructor keeps
// outside code from deleting the object, so it ends through Release.
class CHostThing : public ComObject<CHostThing, IHostThing> {
protected:
    ~CHostThing() override = default;
};

TEST_F(ClassesTest, ClassesRegisteredInTheProcessComeFirst)
{
    // The store knows CLSID_TestAdder but not CLSID_HostThing, so whatever is found for the host
    // class comes from the process.
    registerServer(VELMO_TEST_SERVER);
    ComPtr<IClassFactory> factory = make<ClassFactory<CHostThing>>();
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets one registration serve several requests; below, CoCreateInstance and
    // CoGetClassObject both use it.
    ASSERT_EQ(CoRegisterClassObject(CLSID_HostThing, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    automation::registerProgId("Velmo.HostThing", CLSID_HostThing);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Velmo.HostThing", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_HostThing);
    // Names match without regard to case, as in the store.
    clsid = CLSID{};
    // The identity was cleared just before, so a lookup that reported success without writing it
    // would be caught.
    ASSERT_EQ(CLSIDFromProgID(u"VELMO.hostthing", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_HostThing);
    ComPtr<IHostThing> thing;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IHostThing::iid, thing.put_void()), S_OK);
    ComPtr<IClassFactory> sameFactory;
    EXPECT_EQ(CoGetClassObject(CLSID_HostThing, CLSCTX_ALL, nullptr, IClassFactory::iid, sameFactory.put_void()), S_OK);
    EXPECT_EQ(sameFactory, factory);

    // The program name and the class object are separate registrations: this drops the name, and
    // the class goes only when its cookie is revoked.
    automation::unregisterProgId(u"Velmo.HostThing");
    EXPECT_EQ(CLSIDFromProgID(u"Velmo.HostThing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation; using it again is an invalid argument.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoCreateInstance(CLSID_HostThing, nullptr, CLSCTX_ALL, IHostThing::iid, thing.put_void()),
              REGDB_E_CLASSNOTREG);
}

// A store that cannot be read fails the lookups with the platform's code, names the file in the
// error information and is left as it was; classes registered in the process need no store.
TEST_F(ClassesTest, DamagedStoreIsReportedAndLeftAlone)
{
    const std::string file = std::getenv("VELMO_REGISTRY");
    const std::string garbage(4096, '\x5A');
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the first lookup opens it.
    std::ofstream(file, std::ios::binary) << garbage;

    void* out = reinterpret_cast<void*>(this);
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_ALL, ITestAdder::iid, &out), REGDB_E_READREGDB);
    EXPECT_EQ(out, nullptr);
    std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_NE(info->description.find(automation::toUtf16(file)), std::u16string::npos) << automation::toUtf8(info->description);

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(ProgId_TestAdder, &clsid), REGDB_E_READREGDB);
    EXPECT_TRUE(automation::takeErrorInfo());

    ComPtr<IClassFactory> factory = make<ClassFactory<CHostThing>>();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_HostThing, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ComPtr<IHostThing> thing;
    // The file is still damaged at this point, so this creation succeeds without a readable store.
    EXPECT_EQ(CoCreateInstance(CLSID_HostThing, nullptr, CLSCTX_ALL, IHostThing::iid, thing.put_void()), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);

    std::ifstream in(file, std::ios::binary);
    // The whole content is compared, so a lookup that recreated, extended or repaired the file
    // would fail here.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), garbage);
}

TEST_F(ClassesTest, ClassIdentitiesReadFromText)
{
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(u"{8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E41}", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestAdder);
    EXPECT_EQ(guid_to_string(clsid), "{8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E41}");
    // The first text is one digit short in its last group; the second has no braces and ends in G,
    // which is no hexadecimal digit.
    EXPECT_EQ(CLSIDFromString(u"{8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E4}", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E4G", &clsid), CO_E_CLASSSTRING);
}

} // namespace
