// The plug-in object: identity, state before and after Initialize, CreateTest and its clones.
#include "PluginFixture.h"

#include "platform/automation/Bstr.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <gtest/gtest.h>

namespace {

// The two-entry template: a sequence with two tests, and a test.
const std::string twoEntries = PluginFixture::templateOf(
    "<TestElement ID=\"100\"><Name LID=\"21100::Mains supply\"/>"
    "<TestElement ID=\"210\"><Type LID=\"21001::Mains voltage\"/><Unit LID=\"21301::V\"/></TestElement>"
    "<TestElement ID=\"410\"><Type LID=\"21002::Protective earth resistance\"/><Unit LID=\"21302::Ohm\"/></TestElement>"
    "</TestElement>"
    "<TestElement ID=\"610\"><Type LID=\"21003::Earth leakage\"/><Unit LID=\"21303::mA\"/></TestElement>");

// Takes the getter as a member pointer, so that one helper serves name, ID and version. The getter
// must answer S_OK even when its text is empty.
std::u16string textOf(HRESULT (CVORNPlugin::*read)(BSTR*), CVORNPlugin* plugin)
{
    Bstr text;
    EXPECT_EQ((plugin->*read)(text.put()), S_OK);
    return text.str();
}

LONG flagsOf(CVORNPlugin* plugin)
{
    // Starts from a value that no test expects. A getter that succeeds without writing would
    // otherwise pass for the 0 expected before Initialize.
    LONG flags = -1;
    EXPECT_EQ(plugin->get_Flags(&flags), S_OK);
    return flags;
}

// S_OK is required for an unknown identifier too; callers tell found from not found by the pointer
// alone.
ComPtr<ITestElement> createTest(CVORNPlugin* plugin, LONG id)
{
    ComPtr<ITestElement> test;
    EXPECT_EQ(plugin->CreateTest(id, test.put()), S_OK);
    return test;
}

// -1 stands for an element without a readable configuration, or with one that is not a
// CVORNTestConfiguration.
LONG optionsOf(ITestElement* element)
{
    ComPtr<IConfigData> configuration;
    if (FAILED(element->get_Configuration(configuration.put()))) return -1;
    const ComPtr<CVORNTestConfiguration> ours = query_class<CVORNTestConfiguration>(configuration.get());
    return ours ? ours->Options() : -1;
}

class PluginObjectTest : public PluginFixture {};

TEST_F(PluginObjectTest, BeforeInitializeTheCatalogueIsEmptyAndTheObjectUnnamed)
{
    // The template is in the registry although Initialize is not called. The empty catalogue
    // therefore comes from the missing call, not from missing data.
    installTemplate(twoEntries);
    const ComPtr<CVORNPlugin> plugin = newPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestContainer> tests = catalogueOf(plugin.get());
    ASSERT_TRUE(tests);
    EXPECT_EQ(countOf(tests.get()), 0);
    EXPECT_EQ(textOf(&CVORNPlugin::get_Name, plugin.get()), u"");
    EXPECT_EQ(flagsOf(plugin.get()), 0);
    // 610 is an entry of the installed template, so null here is not the answer to an unknown
    // identifier.
    EXPECT_EQ(createTest(plugin.get(), 610), nullptr);
}

TEST_F(PluginObjectTest, IdentityAndTheOperationsItDoesNotOffer)
{
    const ComPtr<CVORNPlugin> plugin = newPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(textOf(&CVORNPlugin::get_ID, plugin.get()), u"VORN(IN)");
    EXPECT_EQ(textOf(&CVORNPlugin::get_Version, plugin.get()), u"2.2.2");

    // The pointer starts as a non-null value that is never dereferenced. A method that answers
    // S_OK without touching its argument would go unnoticed if the pointer were null from the
    // start, so it is filled again before the next call.
    IPlugInPanel* panel = reinterpret_cast<IPlugInPanel*>(plugin.get());
    EXPECT_EQ(plugin->get_Setup(&panel), S_OK);
    EXPECT_EQ(panel, nullptr);
    panel = reinterpret_cast<IPlugInPanel*>(plugin.get());
    EXPECT_EQ(plugin->get_ControlPanel(&panel), S_OK);
    EXPECT_EQ(panel, nullptr);
    IPlugInMenu* menu = reinterpret_cast<IPlugInMenu*>(plugin.get());
    EXPECT_EQ(plugin->get_PlugInMenu(&menu), S_OK);
    EXPECT_EQ(menu, nullptr);
    IConfigData* data = reinterpret_cast<IConfigData*>(plugin.get());
    EXPECT_EQ(plugin->CreateDUTData(&data), S_OK);
    EXPECT_EQ(data, nullptr);

    // The host finds the object's interfaces by their identities.
    EXPECT_TRUE(ComPtr<IUnknown>(plugin->identity()).as<IPlugIn>());
    EXPECT_TRUE(ComPtr<IUnknown>(plugin->identity()).as<ICVORNPlugin>());
    // The way from the identity back to the class must end at the very same object, not just at
    // one of the same class.
    EXPECT_EQ(query_class<CVORNPlugin>(plugin->identity()), plugin);
}

TEST_F(PluginObjectTest, VersionIsMajorMinorAndRevisionOfTheModule)
{
    struct Case {
        std::string_view module;
        std::u16string_view version;
    };
    // The first, second and fourth numbers are used and leading zeros are lost: "10.03.7.0012"
    // drops the 7 and gives 10.3.12. Fewer or more than four parts, an empty part, a letter or a
    // sign give an empty text.
    constexpr Case cases[] = {
        {"2.2.0.2", u"2.2.2"}, {"10.03.7.0012", u"10.3.12"}, {"0.0.0.0", u"0.0.0"},
        {"2.2.2", u""},        {"2.2.0.2.1", u""},          {"2.x.0.2", u""},
        {"2.2.0.", u""},       {"", u""},                   {"-1.2.0.2", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module));
        EXPECT_EQ(CVORNPlugin::versionText(c.module), c.version);
    }
}

TEST_F(PluginObjectTest, InitializeNamesTheObjectAndBuildsTheCatalogue)
{
    installTemplate(twoEntries);
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(textOf(&CVORNPlugin::get_Name, plugin.get()), u"VORN Safety Tester");
    EXPECT_EQ(flagsOf(plugin.get()), 1);
    EXPECT_EQ(shapeOf(catalogueOf(plugin.get()).get()), "100(210,410),610");
    EXPECT_TRUE(newReports().empty());

    // A second Initialize builds the catalogue again from what the registry holds now.
    installTemplate(templateOf("<TestElement ID=\"710\"/>"));
    EXPECT_EQ(plugin->Initialize(nullptr), S_OK);
    // Only 710 may appear: the entries of the first Initialize must be replaced, not added to.
    EXPECT_EQ(shapeOf(catalogueOf(plugin.get()).get()), "710");
}

TEST_F(PluginObjectTest, CastAnswersTheContainerItself)
{
    const ComPtr<CVORNPlugin> plugin = newPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestContainer> tests = catalogueOf(plugin.get());
    ComPtr<ITestContainer> cast;
    ASSERT_EQ(plugin->Cast_ITestContainer(tests.get(), cast.put()), S_OK);
    EXPECT_EQ(cast, tests);
    // A null container is valid input and gives null with S_OK; only a missing place for the
    // result is an error.
    ASSERT_EQ(plugin->Cast_ITestContainer(nullptr, cast.put()), S_OK);
    EXPECT_EQ(cast, nullptr);
    EXPECT_EQ(plugin->Cast_ITestContainer(tests.get(), nullptr), E_POINTER);
}

TEST_F(PluginObjectTest, CreateTestOfAnUnknownIdentifierGivesNothingAndNoError)
{
    installTemplate(twoEntries);
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    // None of these is in the template. -610 is a present identifier with its sign changed, and
    // 200 lies between the present 100 and 210, so neither a lost sign nor a nearest match would
    // pass.
    for (const LONG id : {0, 620, 200, -610}) {
        ITestElement* test = reinterpret_cast<ITestElement*>(plugin.get());
        EXPECT_EQ(plugin->CreateTest(id, &test), S_OK);
        EXPECT_EQ(test, nullptr) << id;
    }
    // The identifier is a known one, so the error can only be about the missing place for the
    // result.
    EXPECT_EQ(plugin->CreateTest(610, nullptr), E_POINTER);
    EXPECT_TRUE(newReports().empty());
}

// Makes two copies of one entry, changes the first in its options, unit, limits and ID, and then
// reads the second copy and the entry again. The changes reach the objects a test holds as well as
// the test itself, so a copy that shared its configuration or limits with another would be found
// out.
TEST_F(PluginObjectTest, CreatedTestsAreIndependentCopiesOfTheEntry)
{
    installTemplate(templateOf("<TestElement ID=\"1110\"><Type LID=\"21007::Patient leakage, single lead\"/>"
                               "<Unit LID=\"21304::uA\"/></TestElement>"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestElement> entry = itemOf(catalogueOf(plugin.get()).get(), 1);
    const ComPtr<ITestElement> first = createTest(plugin.get(), 1110);
    const ComPtr<ITestElement> second = createTest(plugin.get(), 1110);
    ASSERT_TRUE(first && second && entry);
    EXPECT_NE(first, second);
    EXPECT_NE(first, entry);
    EXPECT_EQ(testIdOf(first.get()), 1110);
    EXPECT_EQ(idOf(first.get()), 1110);
    EXPECT_EQ(nameOf(first.get()), u"Patient leakage, single lead");
    EXPECT_EQ(unitOf(first.get()), u"uA");
    EXPECT_EQ(optionsOf(first.get()), 7) << "the entry's lead 1 selection is copied";

    // Changing one copy leaves the other and the entry as they were.
    ComPtr<IConfigData> configuration;
    ASSERT_EQ(first->get_Configuration(configuration.put()), S_OK);
    query_class<CVORNTestConfiguration>(configuration.get())->SetOptions(4096 + 3);
    ASSERT_EQ(first.as<IVORNTest>()->put_ExpectedUnits(Bstr(u"mA").get()), S_OK);
    Bstr description(u"changed");
    // put_Description takes the address of a BSTR, so the text needs a variable of its own. The
    // Bstr above must stay in scope until the call is over.
    BSTR descriptionText = description.get();
    ComPtr<ILimitData> limits;
    ASSERT_EQ(first->get_Limits(limits.put()), S_OK);
    ASSERT_EQ(limits->put_Description(&descriptionText), S_OK);
    // Gives the copy an identifier that the catalogue does not contain. The last check of this
    // test asks for 5 and must get nothing, as renaming a copy must not add an entry.
    ASSERT_EQ(first->put_ID(5), S_OK);

    for (ITestElement* untouched : {second.get(), entry.get()}) {
        EXPECT_EQ(optionsOf(untouched), 7);
        EXPECT_EQ(unitOf(untouched), u"uA");
        EXPECT_EQ(idOf(untouched), 1110);
        ComPtr<ILimitData> otherLimits;
        ASSERT_EQ(untouched->get_Limits(otherLimits.put()), S_OK);
        // Separate limit objects could still show the same changed text, so the description is
        // compared as well.
        EXPECT_NE(otherLimits, limits);
        Bstr otherDescription;
        ASSERT_EQ(otherLimits->get_Description(otherDescription.put()), S_OK);
        EXPECT_NE(otherDescription.str(), u"changed");
    }
    EXPECT_EQ(createTest(plugin.get(), 5), nullptr) << "the copy is not in the catalogue";
}

TEST_F(PluginObjectTest, CreateTestOfASequenceCopiesItsWholeTree)
{
    // The tree is 2000 with the members 2100 and 610, where 2100 holds 410 and 1010. Two levels
    // are needed to see that the copying goes on below the direct members.
    installTemplate(templateOf("<TestElement ID=\"2000\"><TestElement ID=\"2100\">"
                               "<TestElement ID=\"410\"/><TestElement ID=\"1010\"/></TestElement>"
                               "<TestElement ID=\"610\"/></TestElement>"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestElement> created = createTest(plugin.get(), 2000);
    ASSERT_TRUE(created);
    const ComPtr<ITestContainer> container = created.as<ITestContainer>();
    ASSERT_TRUE(container);
    EXPECT_EQ(shapeOf(container.get()), "2100(410,1010),610");
    // The copy stands on its own: it is not a member of the catalogue from which its entry came.
    EXPECT_EQ(parentOf(created.get()), nullptr);

    // Every member is a new object whose parent is the new container.
    const ComPtr<ITestElement> entry = itemOf(catalogueOf(plugin.get()).get(), 1);
    const ComPtr<ITestElement> group = itemOf(container.get(), 1);
    EXPECT_NE(group, itemOf(entry.as<ITestContainer>().get(), 1));
    EXPECT_EQ(parentOf(group.get()), created);
    // Checks the parent one level further down, where it must be the copied group and not the
    // group in the catalogue.
    const ComPtr<ITestElement> leaf = itemOf(group.as<ITestContainer>().get(), 2);
    EXPECT_EQ(idOf(leaf.get()), 1010);
    EXPECT_EQ(parentOf(leaf.get()), group);

    // A member of a sequence is found and copied on its own too.
    const ComPtr<ITestElement> member = createTest(plugin.get(), 1010);
    ASSERT_TRUE(member);
    EXPECT_NE(member, leaf);
    EXPECT_EQ(parentOf(member.get()), nullptr);
}

TEST_F(PluginObjectTest, CreatedTestsOutliveThePlugIn)
{
    installTemplate(twoEntries);
    ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestElement> sequence = createTest(plugin.get(), 100);
    // Gives up the test's reference to the plug-in before anything is read from the copy. The
    // members and texts must then come from the sequence itself, not from a catalogue that may be
    // gone.
    plugin.reset();
    ASSERT_TRUE(sequence);
    EXPECT_EQ(shapeOf(sequence.as<ITestContainer>().get()), "210,410");
    // Entry 410 has a Type but no Name element, so its type text is what it answers as its name.
    EXPECT_EQ(nameOf(itemOf(sequence.as<ITestContainer>().get(), 2).get()), u"Protective earth resistance");
}

} // namespace
