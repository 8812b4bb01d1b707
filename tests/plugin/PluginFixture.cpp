/*
 * Keeps each plug-in test in a known state and reads the catalogue tree through the plug-in's
 * automation interfaces. SetUp clears the registry key, makes the lasting services and only then
 * notes the last error report and the number of live objects; TearDown compares that number and
 * clears the key again. Template data has to be installed before a plug-in is initialised, since
 * the catalogue is built from the registry at that moment. The readers turn a failed call into 0,
 * an empty text or null, so their results can be passed from one to the next.
 */
#include "PluginFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/VORNTest.h"

namespace {

const std::string plugInKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";

// EXPECT_EQ records a failed creation but does not stop the test, so the caller still has to check
// the pointer, as SetUp does.
template <class T>
ComPtr<T> service(REFCLSID clsid)
{
    ComPtr<T> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.put_void()), S_OK);
    return object;
}

} // namespace

void PluginFixture::SetUp()
{
    removePlugInKey();
    // The global services live from their first use to the end of the run: make them before the
    // count is taken.
    EXPECT_TRUE(service<ILanguage>(CLSID_Language));
    EXPECT_TRUE(service<IXmlTools>(CLSID_XmlTools));
    const ComPtr<workbench::ErrorService> errors = errorService();
    ASSERT_TRUE(errors);
    // Keeps the address of the report, not a copy, so that newReports can find the same element
    // again. Null stands for a list that was empty.
    m_lastReportBefore = errors->reports().empty() ? nullptr : &errors->reports().back();
    m_liveAtStart = ComObjectCounter::live();
}

void PluginFixture::TearDown()
{
    EXPECT_FALSE(automation::takeErrorInfo().has_value()) << "error information left pending";
    // The test's local pointers are gone by now, but a pointer kept in a fixture member would
    // still count as a live object here.
    EXPECT_EQ(ComObjectCounter::live(), m_liveAtStart) << "runtime objects outlive the test";
    removePlugInKey();
}

void PluginFixture::installTemplate(std::string_view templateData)
{
    removePlugInKey();
    registry::RegistryStore store;
    store.setValue(plugInKey, "Configuration", std::string(templateData));
}

void PluginFixture::removePlugInKey()
{
    registry::RegistryStore store;
    store.deleteKey(plugInKey);
}

std::string PluginFixture::templateOf(std::string_view entries)
{
    return "<Templates><TemplateData>" + std::string(entries) + "</TemplateData></Templates>";
}

ComPtr<CVORNPlugin> PluginFixture::newPlugin()
{
    ComPtr<CVORNPlugin> plugin;
    const HRESULT made = guarded([&] { plugin = make<CVORNPlugin>(); });
    EXPECT_EQ(made, S_OK);
    return plugin;
}

// A failed Initialize is recorded, yet the plug-in is still returned: a test that asserts the
// pointer learns only that the object was made.
ComPtr<CVORNPlugin> PluginFixture::initializedPlugin()
{
    ComPtr<CVORNPlugin> plugin = newPlugin();
    if (plugin) {
        EXPECT_EQ(plugin->Initialize(nullptr), S_OK);
    }
    return plugin;
}

ComPtr<ITestContainer> PluginFixture::catalogueOf(CVORNPlugin* plugin)
{
    ComPtr<ITestContainer> tests;
    EXPECT_EQ(plugin->get_Tests(tests.put()), S_OK);
    return tests;
}

std::vector<workbench::ErrorService::Report> PluginFixture::newReports() const
{
    const ComPtr<workbench::ErrorService> errors = errorService();
    const auto& all = errors->reports();
    auto first = all.begin();
    // If the second of four reports was the last one at SetUp, first ends on the third, and the
    // third and fourth are returned. Without a match first stays at the beginning and every report
    // counts as new, as when the list was empty at SetUp.
    for (auto report = all.begin(); report != all.end(); ++report)
        if (&*report == m_lastReportBefore) first = report + 1;
    return {first, all.end()};
}

ComPtr<workbench::ErrorService> PluginFixture::errorService()
{
    const ComPtr<IErrorService> errors = service<IErrorService>(CLSID_ErrorService);
    return query_class<workbench::ErrorService>(errors.get());
}

LONG PluginFixture::countOf(ITestContainer* container)
{
    // A null container and a failed call give the same 0 as an empty container, so a test that
    // expects 0 should assert the pointer first.
    LONG count = 0;
    if (!container || FAILED(container->get_Count(&count))) return 0;
    return count;
}

ComPtr<ITestElement> PluginFixture::itemOf(ITestContainer* container, LONG index)
{
    ComPtr<ITestElement> item;
    // The index counts from 1, as in shapeOf.
    if (!container || FAILED(container->get_item(index, item.put()))) item.reset();
    return item;
}

LONG PluginFixture::idOf(ITestElement* element)
{
    LONG id = 0;
    if (!element || FAILED(element->get_ID(&id))) return 0;
    return id;
}

LONG PluginFixture::testIdOf(ITestElement* element)
{
    LONG id = 0;
    if (!element || FAILED(element->get_TestID(&id))) return 0;
    return id;
}

namespace {

ComPtr<IElementInfo> infoOf(ITestElement* element)
{
    ComPtr<IElementInfo> info;
    if (!element || FAILED(element->get_Info(info.put()))) info.reset();
    return info;
}

} // namespace

std::u16string PluginFixture::nameOf(ITestElement* element)
{
    Bstr name;
    if (const ComPtr<IElementInfo> info = infoOf(element)) ignore_failure(info->get_Name(name.put()));
    return name.str();
}

std::u16string PluginFixture::typeOf(ITestElement* element)
{
    Bstr text;
    if (const ComPtr<IElementInfo> info = infoOf(element)) ignore_failure(info->get_TypeText(text.put()));
    return text.str();
}

std::u16string PluginFixture::parameterOf(ITestElement* element)
{
    Bstr text;
    if (const ComPtr<IElementInfo> info = infoOf(element)) ignore_failure(info->get_ParameterText(text.put()));
    return text.str();
}

std::u16string PluginFixture::unitOf(ITestElement* element)
{
    Bstr unit;
    if (const ComPtr<IVORNTest> test = ComPtr<ITestElement>(element).as<IVORNTest>())
        ignore_failure(test->get_ExpectedUnits(unit.put()));
    return unit.str();
}

ComPtr<ITestElement> PluginFixture::parentOf(ITestElement* element)
{
    // Null means either that the element has no parent or that the call failed.
    ComPtr<ITestElement> parent;
    if (!element || FAILED(element->get_Parent(parent.put()))) parent.reset();
    return parent;
}

// Goes depth first and writes an element's id before its members. For a sequence 100 with 210 and
// 410, followed by 610, index 1 gives "100" and the recursion adds "(210,410)"; index 2 adds
// ",610". The id of the container passed in is not part of the text.
std::string PluginFixture::shapeOf(ITestContainer* container)
{
    std::string shape;
    const LONG count = countOf(container);
    for (LONG index = 1; index <= count; ++index) {
        const ComPtr<ITestElement> item = itemOf(container, index);
        if (index > 1) shape += ',';
        shape += std::to_string(idOf(item.get()));
        if (const ComPtr<ITestContainer> members = item.as<ITestContainer>()) shape += '(' + shapeOf(members.get()) + ')';
    }
    return shape;
}
