// libvelmoVORN.so as the host meets it: registered by its own DllRegisterServer into the (temporary)
// registry store, created by its programmatic identifier through the automation runtime,
// initialised against the workbench's services and the example template data; every catalogue
// entry created, stored, loaded through the host's loader and stored again with the same bytes.
#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/PluginIdentity.h"
#include "velmoVORN/host/VORNTest.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the built plug-in library through its registration entry points, through object creation
// and through the host's loader, and compares the stored XML text. The fixture registers the
// library and stores the template data before each test, and undoes both afterwards. The tests
// share state of the whole process: the registry store, the plug-in directory, the error service
// and the count of live objects. A test that checks the count must therefore first release its own
// pointers and clear the directory.
const std::string classKey = "HKEY_CLASSES_ROOT\\CLSID\\{7C6BB59C-1E13-48CD-9822-14F2F42AA8A3}";
const std::string progIdKey = "HKEY_CLASSES_ROOT\\velmoVORN.CVORNPlugin";
const std::string typeLibraryKey = "HKEY_CLASSES_ROOT\\TypeLib\\{77AFDD6D-60CF-481C-9F6D-B63E1BA46CA5}";

// Calls one entry point of the library, loaded for that call only.
HRESULT callServer(const char* entry)
{
    // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not in a
    // later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* library = dlopen(VELMOVORN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ADD_FAILURE() << dlerror();
        return CO_E_DLLNOTFOUND;
    }
    // One function type serves both entry points the tests call, register and unregister. A name
    // the library does not export gives CO_E_ERRORINDLL, a library that does not load
    // CO_E_DLLNOTFOUND.
    auto server = reinterpret_cast<DllRegisterServerFn>(dlsym(library, entry));
    const HRESULT hr = server ? server() : CO_E_ERRORINDLL;
    // Gives back only the reference taken above. If the automation runtime also holds the library,
    // it stays loaded.
    dlclose(library);
    return hr;
}

// An empty name reads the key's default value. The two bracketed texts let a failed comparison
// show whether the value was absent or of another type.
std::string textValue(const std::string& key, const std::string& name = "")
{
    const registry::RegistryStore store;
    const std::optional<registry::Value> value = store.value(key, name);
    if (!value) return "(none)";
    const std::string* text = std::get_if<std::string>(&*value);
    return text ? *text : "(not a text)";
}

// A file that cannot be opened gives an empty text, not a failure.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

ComPtr<workbench::ErrorService> errorService()
{
    ComPtr<IErrorService> service;
    EXPECT_EQ(CoCreateInstance(CLSID_ErrorService, nullptr, CLSCTX_INPROC_SERVER, IErrorService::iid, service.put_void()),
              S_OK);
    // The tests need reports(), which they call on the implementing class, so the interface
    // pointer is turned into that class.
    return query_class<workbench::ErrorService>(service.get());
}

// Takes the getter as a member pointer, so the identifier, version and name are read and checked
// in the same way.
std::u16string textOf(HRESULT (STDMETHODCALLTYPE IPlugIn::*read)(BSTR*), IPlugIn* plugIn)
{
    Bstr text;
    EXPECT_EQ((plugIn->*read)(text.put()), S_OK);
    return text.str();
}

// The stored form of element as document text.
std::string storedText(ITestElement* element)
{
    // A new document for each call keeps earlier content out of the text, so two results can be
    // compared byte for byte.
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ComPtr<IXmlElement> stored;
    EXPECT_EQ(element->Save(document.get(), contractValue(SaveMode::Template), stored.put()), S_OK);
    if (!stored) return {};
    EXPECT_EQ(document->setDocumentElement(stored.get()), S_OK);
    return document->xml();
}

// An element made by the host's loader from stored text, as the host reads a stored template.
ComPtr<ITestElement> loadedFrom(const std::string& text, workbench::LoadLog* log)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    EXPECT_EQ(document->loadUtf8(text), S_OK);
    ComPtr<IXmlElement> stored;
    EXPECT_EQ(document->get_DocumentElement(stored.put()), S_OK);
    // The loader gets no plug-in from here. It must find one itself by the PlugInID in the stored
    // text, either already in the shared directory or through the registration.
    return workbench::ElementLoader::create(stored.get(), log);
}

// Every entry below container, depth first, the entry before its members.
void collect(ITestContainer* container, std::vector<ComPtr<ITestElement>>& entries)
{
    // The entries go into a parameter because the fatal assertions need a function that returns
    // void.
    LONG count = 0;
    ASSERT_EQ(container->get_Count(&count), S_OK);
    // The container counts from 1, so the index runs up to and including count.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> entry;
        ASSERT_EQ(container->get_item(index, entry.put()), S_OK);
        ASSERT_TRUE(entry);
        entries.push_back(entry);
        // An entry that is no container gives a null pointer here, which ends the descent.
        if (const ComPtr<ITestContainer> members = entry.as<ITestContainer>()) collect(members.get(), entries);
    }
}

LONG idOf(ITestElement* element)
{
    LONG id = 0;
    EXPECT_EQ(element->get_ID(&id), S_OK);
    return id;
}

class LoadedPlugInTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The global services live from their first use to the end of the run: make them before
        // the count is taken.
        for (const CLSID& service : {CLSID_Language, CLSID_ErrorService, CLSID_XmlTools, CLSID_Utilities}) {
            ComPtr<IUnknown> instance;
            ASSERT_EQ(CoCreateInstance(service, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, instance.put_void()), S_OK);
        }
        ASSERT_TRUE(workbench::PlugInDirectory::shared());
        // Taken before the library is registered or used, so that plug-in objects still alive
        // later show up as a difference.
        m_liveAtStart = ComObjectCounter::live();
        ASSERT_EQ(callServer("DllRegisterServer"), S_OK);
        registry::RegistryStore store;
        // Must be in the store before a test calls Initialize, which builds the catalogue from it.
        store.setValue("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration",
                       fileText(std::string(VELMO_EXAMPLES_DIR) + "/template-data.xml"));
    }
    void TearDown() override
    {
        // The directory may hold objects whose code lies in the library, so it lets them go before
        // the registration is taken away. This also covers a test that stopped early.
        workbench::PlugInDirectory::shared()->clear();
        // The registration test has already unregistered the library by now, so unregistering
        // twice must succeed as well.
        EXPECT_EQ(callServer("DllUnregisterServer"), S_OK);
        registry::RegistryStore store;
        store.deleteKey("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)");
        // Error information still waiting here means that something failed without the test
        // noticing.
        EXPECT_FALSE(automation::takeErrorInfo().has_value());
    }

    static ComPtr<IPlugIn> createdPlugIn()
    {
        CLSID clsid{};
        // The class is looked up by name in the registry store, so this also proves the
        // registration and not just the library.
        EXPECT_EQ(CLSIDFromProgID(PROGID_CVORNPlugin, &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_CVORNPlugin);
        ComPtr<IPlugIn> plugIn;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPlugIn::iid, plugIn.put_void()), S_OK);
        return plugIn;
    }

    long m_liveAtStart = 0;
};

TEST_F(LoadedPlugInTest, RegistrationNamesTheClassTheLibraryAndTheTypeLibrary)
{
    // The registration holds an absolute, normalised path, while the build may supply a relative
    // one.
    const std::string library = std::filesystem::absolute(VELMOVORN_LIBRARY).lexically_normal().string();
    EXPECT_EQ(textValue(progIdKey + "\\CLSID"), "{7C6BB59C-1E13-48CD-9822-14F2F42AA8A3}");
    EXPECT_EQ(textValue(classKey + "\\InprocServer32"), library);
    EXPECT_EQ(textValue(classKey + "\\ProgID"), "velmoVORN.CVORNPlugin");
    EXPECT_EQ(textValue(classKey + "\\TypeLib"), "{77AFDD6D-60CF-481C-9F6D-B63E1BA46CA5}");
    EXPECT_EQ(textValue(typeLibraryKey + "\\2.2"), "velmo VORN plug-in");
    EXPECT_EQ(textValue(typeLibraryKey + "\\2.2\\0\\linux"), library);

    ASSERT_EQ(callServer("DllUnregisterServer"), S_OK);
    const registry::RegistryStore store;
    for (const std::string& key : {classKey, progIdKey, typeLibraryKey}) EXPECT_FALSE(store.keyExists(key)) << key;
    CLSID clsid{};
    EXPECT_TRUE(FAILED(CLSIDFromProgID(PROGID_CVORNPlugin, &clsid)));
    ComPtr<IPlugIn> plugIn;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_CVORNPlugin, nullptr, CLSCTX_INPROC_SERVER, IPlugIn::iid, plugIn.put_void())));
    // The failures above are wanted. Error information they leave behind would make TearDown fail.
    automation::clearErrorInfo();
}

TEST_F(LoadedPlugInTest, TheLoadedPlugInBuildsCreatesStoresAndLoadsEveryEntry)
{
    const ComPtr<workbench::ErrorService> errors = errorService();
    // The error service outlives single tests, so the comparison is with this number and not with
    // zero.
    const std::size_t reportsBefore = errors->reports().size();
    {
        // The pointers live in this block so that they are gone before the live objects are
        // counted.
        const ComPtr<IPlugIn> plugIn = createdPlugIn();
        ASSERT_TRUE(plugIn);
        EXPECT_TRUE(plugIn.as<ICVORNPlugin>());
        EXPECT_EQ(textOf(&IPlugIn::get_ID, plugIn.get()), u"VORN(IN)");
        EXPECT_EQ(textOf(&IPlugIn::get_Version, plugIn.get()), u"2.2.2");
        const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
        ASSERT_EQ(plugIn->Initialize(log.get()), S_OK);
        EXPECT_EQ(textOf(&IPlugIn::get_Name, plugIn.get()), u"VORN Safety Tester");
        LONG flags = 0;
        ASSERT_EQ(plugIn->get_Flags(&flags), S_OK);
        EXPECT_EQ(flags, 1);
        EXPECT_EQ(errors->reports().size(), reportsBefore) << "the example template data builds without errors";
        // The host hands its own instance to its directory, which then makes stored elements with it.
        ASSERT_EQ(workbench::PlugInDirectory::shared()->add(plugIn.get()), S_OK);

        ComPtr<ITestContainer> tests;
        ASSERT_EQ(plugIn->get_Tests(tests.put()), S_OK);
        std::vector<ComPtr<ITestElement>> entries;
        collect(tests.get(), entries);
        // 66 entries are 13 sequences and 53 single tests.
        ASSERT_EQ(entries.size(), 66u);

        for (const ComPtr<ITestElement>& entry : entries) {
            const LONG id = idOf(entry.get());
            SCOPED_TRACE("entry " + std::to_string(id));
            ComPtr<IPictureDisp> icon;
            ASSERT_EQ(plugIn->get_Icon(id, 0, 0, icon.put()), S_OK);
            EXPECT_TRUE(icon);

            ComPtr<ITestElement> created;
            ASSERT_EQ(plugIn->CreateTest(id, created.put()), S_OK);
            ASSERT_TRUE(created);
            // CreateTest must hand out a new element, not the catalogue's own, or changes to a
            // created test would alter the catalogue.
            EXPECT_NE(created, entry);
            LONG testId = 0;
            ASSERT_EQ(created->get_TestID(&testId), S_OK);
            EXPECT_EQ(testId, id);
            // Identifiers divisible by 100 belong to sequences: 1100 must be a container, 915 must
            // not.
            EXPECT_EQ(static_cast<bool>(created.as<ITestContainer>()), id % 100 == 0);

            const std::string stored = storedText(created.get());
            EXPECT_NE(stored.find("PlugInID=\"VORN(IN)\" TestID=\"" + std::to_string(id) + "\""), std::string::npos)
                << stored;
            const ComPtr<workbench::LoadLog> loadLog = make<workbench::LoadLog>();
            const ComPtr<ITestElement> loaded = loadedFrom(stored, loadLog.get());
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(loadLog->messages().empty());
            // Equal text after a round trip shows that loading neither lost nor added anything in
            // the stored form.
            EXPECT_EQ(storedText(loaded.get()), stored);
        }
    }
    // The directory still refers to the plug-in added above, so it is cleared before the count.
    workbench::PlugInDirectory::shared()->clear();
    EXPECT_EQ(errors->reports().size(), reportsBefore);
    EXPECT_EQ(ComObjectCounter::live(), m_liveAtStart) << "objects of the plug-in outlive their host's references";
}

TEST_F(LoadedPlugInTest, TheHostsDirectoryLoadsThePlugInByItsRegistrationForAStoredElement)
{
    // TestID 915 picks the catalogue entry and ID 44 is the element's own number. They differ so
    // that the check on 44 can tell them apart. The Unknown element must not stop the loading.
    const std::string stored = "<TestElement PlugInID=\"VORN(IN)\" TestID=\"915\" ID=\"44\">"
                               "<Info Name=\"Renamed\" Type=\"Patient leakage\" Parameter=\"mains on applied part\"/>"
                               "<PlugInData><VORNConfig Options=\"4099\" ValueFilter=\"No values\"/></PlugInData>"
                               "<Unknown/></TestElement>";
    {
        const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
        // Nothing was added to the directory in this test, so the plug-in has to come from the
        // registration made in SetUp.
        const ComPtr<ITestElement> loaded = loadedFrom(stored, log.get());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(idOf(loaded.get()), 44);
        const std::string again = storedText(loaded.get());
        // The stored name and options must win over those the catalogue entry starts with.
        EXPECT_NE(again.find("Name=\"Renamed\""), std::string::npos) << again;
        EXPECT_NE(again.find("Options=\"4099\""), std::string::npos) << again;
    }
    workbench::PlugInDirectory::shared()->clear();
    EXPECT_EQ(ComObjectCounter::live(), m_liveAtStart);
}

} // namespace
