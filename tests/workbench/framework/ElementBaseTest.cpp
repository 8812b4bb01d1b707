// The host's generic test element: identifiers, parts, the parent link, cloning, the stored form
// for each save mode, loading what can be loaded, printing, and its ITestElement face.
#include "ElementFixture.h"

#include "velmoVORN/host/HostClasses.h"
#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ElementInfo.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/TestElementBase.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/report/Report.h"

#include "platform/automation/Variant.h"

#include <array>

namespace {

using fakes::FakeConfigData;
using fakes::FakeLimitData;
using fakes::FakeResultData;

// Checks the workbench's generic element in two settings: made bare by its class identity, and
// held inside a FakeTest that hands it out through base(). Calls on the fake go through the fake's
// own methods, while calls on base() reach the generic element directly. The tests put fake parts
// into an element, drive it through its interfaces and read the outcome back from getters, saved
// XML text, the journal of print calls or the count of live records. Journal and counters are
// shared by the whole program, so the fixture's SetUp and TearDown have to run around the tests
// for the numbers to hold.
class ElementBaseTest : public ElementFixture {
protected:
    // Uses EXPECT because googletest's ASSERT macros need a function returning void. When creation
    // fails the caller gets a null pointer, so a test that wants to stop there has to assert on
    // it.
    static ComPtr<ITestElementBase> newBase()
    {
        ComPtr<ITestElementBase> base;
        EXPECT_EQ(CoCreateInstance(CLSID_TestElementBase, nullptr, CLSCTX_INPROC_SERVER, ITestElementBase::iid,
                                   base.put_void()),
                  S_OK);
        return base;
    }

    // Test 610 with texts, configuration "7", limits "EN 62353" and result "1".
    static ComPtr<fakes::FakeTest> filledTest()
    {
        // The identifier 610 comes back from the tests below as both TestID and ID, until one of
        // them changes the ID.
        ComPtr<fakes::FakeTest> test = newTest(610);
        ComPtr<IElementInfo> info;
        EXPECT_EQ(test->get_Info(info.put()), S_OK);
        EXPECT_EQ(info->put_Name(Bstr(u"Protective earth - 10 A").get()), S_OK);
        EXPECT_EQ(info->SetTypeAndParameter(Bstr(u"Protective earth").get(), Bstr(u"10 A").get()), S_OK);
        test->configuration()->setValue(u"7");
        test->limits()->setValue(u"EN 62353");
        // The temporary gives up its reference at the end of this statement; from then on the
        // base's own reference keeps the result alive.
        EXPECT_EQ(test->base()->putref_Result(make<FakeResultData>(u"1").get()), S_OK);
        return test;
    }

    // The returned pointer carries no reference, since the local ones are released on return. It
    // stays valid as long as the element holds its info, so keep the element alive while using it.
    static workbench::ElementInfo* infoOf(ITestElement* element)
    {
        ComPtr<IElementInfo> info;
        EXPECT_EQ(element->get_Info(info.put()), S_OK);
        return query_class<workbench::ElementInfo>(info.get()).get();
    }

    // Borrowed in the same way as the pointer from infoOf: the element has to outlive its use.
    static workbench::ElementFilter* filterOf(ITestElement* element)
    {
        ComPtr<IElementFilter> filter;
        EXPECT_EQ(element->get_Filter(filter.put()), S_OK);
        return query_class<workbench::ElementFilter>(filter.get()).get();
    }

    // Release returns the count after its decrement, so the pair leaves the object unchanged and
    // yields the count it had before the call.
    static ULONG referencesOf(IUnknown* object)
    {
        object->AddRef();
        return object->Release();
    }
};

TEST_F(ElementBaseTest, IsMadeByClassIdentityAndStartsEmpty)
{
    const ComPtr<ITestElementBase> base = newBase();
    ASSERT_TRUE(base);
    const ComPtr<ITestElement> element = base.as<ITestElement>();
    ASSERT_TRUE(element);
    EXPECT_TRUE(query_class<workbench::TestElementBase>(element.get()));

    Bstr plugInId;
    // Both numbers start at -1, so the zeros expected below must have been written by the getters.
    LONG testId = -1;
    LONG id = -1;
    EXPECT_EQ(base->get_PlugInID(plugInId.put()), S_OK);
    EXPECT_EQ(base->get_TestID(&testId), S_OK);
    EXPECT_EQ(base->get_ID(&id), S_OK);
    EXPECT_EQ(plugInId, u"");
    EXPECT_EQ(testId, 0);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(parentOf(element.get()));
    EXPECT_EQ(nameOf(element.get()), u"");

    ComPtr<IElementFilter> filter;
    // Starts at the opposite of the expected default, which shows that the getter really wrote
    // VARIANT_TRUE.
    VARIANT_BOOL printEnabled = VARIANT_FALSE;
    ASSERT_EQ(base->get_Filter(filter.put()), S_OK);
    EXPECT_EQ(filter->get_PrintEnabled(&printEnabled), S_OK);
    EXPECT_EQ(printEnabled, VARIANT_TRUE);

    ComPtr<IConfigData> configuration;
    ComPtr<ILimitData> limits;
    ComPtr<IResultData> result;
    // A part that was never set is no error: the getter succeeds and hands out null.
    EXPECT_EQ(base->get_Configuration(configuration.put()), S_OK);
    EXPECT_EQ(base->get_Limits(limits.put()), S_OK);
    EXPECT_EQ(base->get_Result(result.put()), S_OK);
    EXPECT_FALSE(configuration);
    EXPECT_FALSE(limits);
    EXPECT_FALSE(result);
    EXPECT_EQ(base->get_ID(nullptr), E_POINTER);
}

TEST_F(ElementBaseTest, InitializeSetsTheIdentifiersAndTheElementIdentifierChangesAlone)
{
    const ComPtr<ITestElementBase> base = newBase();
    Bstr plugInId(u"VORN(IN)");
    // Initialize takes the address of a BSTR, hence the separate variable. The string still
    // belongs to plugInId.
    BSTR text = plugInId.get();
    ASSERT_EQ(base->Initialize(&text, 610, 611), S_OK);
    // Comes after Initialize so that 42 has to be read back as the ID while the plug-in identifier
    // and TestID 610 stay as they were set.
    ASSERT_EQ(base->put_ID(42), S_OK);

    Bstr readId;
    LONG testId = 0;
    LONG id = 0;
    EXPECT_EQ(base->get_PlugInID(readId.put()), S_OK);
    EXPECT_EQ(base->get_TestID(&testId), S_OK);
    EXPECT_EQ(base->get_ID(&id), S_OK);
    EXPECT_EQ(readId, u"VORN(IN)");
    EXPECT_EQ(testId, 610);
    EXPECT_EQ(id, 42);
}

TEST_F(ElementBaseTest, HoldsItsPartsUntilTheyAreReplacedOrDetached)
{
    const ComPtr<ITestElementBase> base = newBase();
    // Kept in a variable, unlike the other two parts, because its interface pointer is compared
    // with what the getter returns.
    ComPtr<FakeConfigData> first = make<FakeConfigData>(u"first");
    ASSERT_EQ(base->putref_Configuration(first.get()), S_OK);
    ASSERT_EQ(base->putref_Limits(make<FakeLimitData>().get()), S_OK);
    ASSERT_EQ(base->putref_Result(make<FakeResultData>().get()), S_OK);
    // The limits and the result were temporaries, so they can be counted here only because the
    // base holds them.
    EXPECT_EQ(fakes::liveRecords(), 3);

    ComPtr<IConfigData> read;
    ASSERT_EQ(base->get_Configuration(read.put()), S_OK);
    EXPECT_EQ(read.get(), first->interface<IConfigData>());
    // Both references of the test must go before the replacement. With one left, the old
    // configuration would survive and the count below would be 4 instead of 3.
    read.reset();
    first.reset();
    ASSERT_EQ(base->putref_Configuration(make<FakeConfigData>(u"second").get()), S_OK);
    EXPECT_EQ(fakes::liveRecords(), 3) << "the replaced configuration is released";

    ASSERT_EQ(base->putref_Result(nullptr), S_OK);
    EXPECT_EQ(fakes::liveRecords(), 2);

    // The sequence brings two records of its own. With the configuration and limits still in the
    // base that makes four, and Detach must bring it down to the sequence's two.
    const ComPtr<fakes::FakeSequence> parent = newSequence(100);
    ASSERT_EQ(base->putref_Parent(asElement(parent.get())), S_OK);
    ASSERT_EQ(base->Detach(), S_OK);
    EXPECT_EQ(fakes::liveRecords(), 2) << "the parent's own parts only";
    EXPECT_FALSE(parentOf(base.as<ITestElement>().get()));
    LONG testId = -1;
    EXPECT_EQ(base->get_TestID(&testId), S_OK);
    ComPtr<IElementInfo> info;
    EXPECT_EQ(base->get_Info(info.put()), S_OK);
    EXPECT_TRUE(info) << "info and identifiers stay after Detach";
}

TEST_F(ElementBaseTest, TheParentLinkDoesNotOwnTheParent)
{
    const ComPtr<fakes::FakeTest> child = newTest(610);
    ComPtr<fakes::FakeSequence> parent = newSequence(100);
    // Counted on the identity pointer before and after linking. An owning link would raise the
    // number by one, and a parent owning its child would then form a cycle that never frees
    // itself.
    const ULONG before = referencesOf(parent->identity());
    ASSERT_EQ(child->putref_Parent(asElement(parent.get())), S_OK);
    EXPECT_EQ(referencesOf(parent->identity()), before);
    EXPECT_EQ(parentOf(asElement(child.get())).get(), asElement(parent.get()));
}

TEST_F(ElementBaseTest, CloneCopiesIdentifiersInfoAndFilterAndClonesConfigurationAndLimits)
{
    const ComPtr<fakes::FakeTest> original = filledTest();
    // Printing is enabled by default, so it is switched off here; otherwise a copied filter could
    // not be told from a new one.
    filterOf(asElement(original.get()))->setPrintEnabled(false);
    const ComPtr<fakes::FakeSequence> parent = newSequence(100);
    // The original gets a parent so that the clone's missing parent is a result of cloning and not
    // merely the starting state.
    ASSERT_EQ(original->putref_Parent(asElement(parent.get())), S_OK);

    ComPtr<ITestElementBase> cloneBase;
    ASSERT_EQ(original->base()->Clone(cloneBase.put()), S_OK);
    ASSERT_TRUE(cloneBase);
    EXPECT_NE(cloneBase.get(), original->base());
    const ComPtr<ITestElement> clone = cloneBase.as<ITestElement>();

    EXPECT_EQ(idOf(clone.get()), 610);
    LONG testId = 0;
    EXPECT_EQ(clone->get_TestID(&testId), S_OK);
    EXPECT_EQ(testId, 610);
    EXPECT_FALSE(parentOf(clone.get())) << "a clone is in no container";

    workbench::ElementInfo* info = infoOf(clone.get());
    ASSERT_NE(info, nullptr);
    // Equal texts are not enough: the clone needs an info object of its own, or a rename would
    // show in both elements. The same holds for the filter below.
    EXPECT_NE(info, infoOf(asElement(original.get())));
    EXPECT_EQ(info->name(), u"Protective earth - 10 A");
    EXPECT_EQ(info->typeText(), u"Protective earth");
    EXPECT_EQ(info->parameterText(), u"10 A");
    workbench::ElementFilter* filter = filterOf(clone.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(filter, filterOf(asElement(original.get())));
    EXPECT_FALSE(filter->printEnabled());

    ComPtr<IConfigData> configuration;
    ComPtr<ILimitData> limits;
    ComPtr<IResultData> result;
    ASSERT_EQ(clone->get_Configuration(configuration.put()), S_OK);
    ASSERT_EQ(clone->get_Limits(limits.put()), S_OK);
    ASSERT_EQ(clone->get_Result(result.put()), S_OK);
    // Going back to the fake classes allows two checks the interfaces are not used for here: that
    // the objects differ, and that their values are equal.
    const ComPtr<FakeConfigData> clonedConfiguration = query_class<FakeConfigData>(configuration.get());
    const ComPtr<FakeLimitData> clonedLimits = query_class<FakeLimitData>(limits.get());
    ASSERT_TRUE(clonedConfiguration);
    ASSERT_TRUE(clonedLimits);
    EXPECT_NE(clonedConfiguration.get(), original->configuration());
    EXPECT_NE(clonedLimits.get(), original->limits());
    EXPECT_EQ(clonedConfiguration->value(), u"7");
    EXPECT_EQ(clonedLimits->value(), u"EN 62353");
    EXPECT_FALSE(result) << "a clone starts without a result";

    // Changing one leaves the other as it was.
    clonedConfiguration->setValue(u"4099");
    EXPECT_EQ(info->put_Name(Bstr(u"Changed").get()), S_OK);
    filter->setPrintEnabled(true);
    EXPECT_EQ(original->configuration()->value(), u"7");
    EXPECT_EQ(nameOf(asElement(original.get())), u"Protective earth - 10 A");
    EXPECT_FALSE(filterOf(asElement(original.get()))->printEnabled());
}

TEST_F(ElementBaseTest, CloneFailsWhenAPartRefusesToClone)
{
    for (const bool configurationFails : {true, false}) {
        SCOPED_TRACE(configurationFails ? "configuration" : "limits");
        // Made anew in each round, so the failure flag set for the configuration does not carry
        // over into the round for the limits.
        const ComPtr<fakes::FakeTest> original = filledTest();
        if (configurationFails)
            original->configuration()->failClone = true;
        else
            original->limits()->failClone = true;
        // Starts as its own address, a value that is certainly not null, so the null expected
        // below must have been written by Clone. TearDown's count of live records also catches a
        // half-made copy left behind by the failure.
        ITestElementBase* clone = reinterpret_cast<ITestElementBase*>(&clone);
        EXPECT_EQ(original->base()->Clone(&clone), E_OUTOFMEMORY);
        EXPECT_EQ(clone, nullptr);
    }
}

struct SaveModeCase {
    LONG mode;
    const char* parts;
};

// Expected for every save mode in the table, even 0. The comparison is by bytes, so indentation,
// attribute order and line ends count as well.
constexpr const char* info_and_filter = "  <Info Name=\"Protective earth - 10 A\" Type=\"Protective earth\" Parameter=\"10 A\" />\n"
                                        "  <Filter PrintEnabled=\"True\" />\n";
// The configuration is stored as PlugInData and the limits as ExpectedResult, in this order.
constexpr const char* template_parts = "  <PlugInData Value=\"7\" />\n"
                                       "  <ExpectedResult Value=\"EN 62353\" />\n";
constexpr const char* result_part = "  <ResultItem Value=\"1\" />\n";

TEST_F(ElementBaseTest, SavesTheStoredFormThatTheSaveModeAsksFor)
{
    const ComPtr<fakes::FakeTest> test = filledTest();
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<TestElement PlugInID=\"FAKE(IN)\" TestID=\"610\" ID=\"610\">\n";
    const std::string tail = "</TestElement>\n";
    // The mode is read as a set of bits. With 0 just info and filter remain, the two named bits
    // add their parts independently, and both together write template parts before the result. The
    // last case adds 0x100 to ResultsOnly and expects the same text as ResultsOnly alone, so an
    // unknown bit changes nothing.
    const std::array<std::pair<LONG, std::string>, 5> cases = {{
        {0, ""},
        {contractValue(SaveMode::Template), template_parts},
        {contractValue(SaveMode::ResultsOnly), result_part},
        {contractValue(SaveMode::Template) | contractValue(SaveMode::ResultsOnly), std::string(template_parts) + result_part},
        {0x100 | contractValue(SaveMode::ResultsOnly), result_part},
    }};
    for (const auto& [mode, parts] : cases) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(savedText(asElement(test.get()), mode), head + info_and_filter + parts + tail);
    }
}

TEST_F(ElementBaseTest, SaveLeavesOutMissingPartsAndPassesFailuresOn)
{
    const ComPtr<fakes::FakeTest> test = filledTest();
    ASSERT_EQ(test->base()->putref_Configuration(nullptr), S_OK);
    // A part may succeed without giving an element. Save then leaves it out just like the
    // configuration that was set to null, and the result is still written.
    test->limits()->saveNothing = true;
    EXPECT_EQ(savedText(asElement(test.get()), 3), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                    "<TestElement PlugInID=\"FAKE(IN)\" TestID=\"610\" ID=\"610\">\n" +
                                                        std::string(info_and_filter) + result_part + "</TestElement>\n");

    // saveNothing is still set, yet the failure has to come through: Save returns the part's own
    // E_FAIL and hands out no partial element.
    test->limits()->failSave = true;
    const ComPtr<workbench::XmlDocument> document = newDocument();
    // Holds its own address at first, so a null afterwards proves that the failing Save cleared
    // it.
    IXmlElement* saved = reinterpret_cast<IXmlElement*>(&saved);
    EXPECT_EQ(test->Save(document->interface<IXmlDocument>(), 3, &saved), E_FAIL);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(test->Save(nullptr, 3, &saved), E_POINTER);
}

TEST_F(ElementBaseTest, LoadingTheStoredFormAndSavingAgainGivesTheSameBytes)
{
    const ComPtr<fakes::FakeTest> original = filledTest();
    // The disabled filter and the ID 17 differ from what a new test 610 starts with. Without them,
    // equal bytes could also come from values that were never loaded.
    filterOf(asElement(original.get()))->setPrintEnabled(false);
    ASSERT_EQ(original->put_ID(17), S_OK);
    const std::string stored = savedText(asElement(original.get()), 3);

    const ComPtr<fakes::FakeTest> loaded = newTest(610);
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    // Goes through the loader and the fake's own Load, not straight to the base. That path lets
    // the element create its result first, so the stored ResultItem has an object to be read into.
    ASSERT_EQ(workbench::ElementLoader::load(asElement(loaded.get()), parse(stored).get(), log.get()), S_OK);
    EXPECT_EQ(savedText(asElement(loaded.get()), 3), stored);
    EXPECT_EQ(idOf(asElement(loaded.get())), 17);
    ASSERT_NE(loaded->result(), nullptr) << "the element made its result before it was read";
    EXPECT_EQ(loaded->result()->value(), u"1");
    EXPECT_TRUE(log->messages().empty());
}

TEST_F(ElementBaseTest, LoadTakesWhatItCanFromAForeignOrIncompleteElement)
{
    const ComPtr<fakes::FakeTest> test = newTest(610);
    // Mixes usable and unusable content in one element, and loading must still return S_OK. The
    // root's name, the unknown child and the loose text do no harm, and no log is needed. Of the
    // two info elements the one in lower case is passed over, so the name becomes "Kept".
    ASSERT_EQ(test->base()->Load(parse("<Stored PlugInID=\"\" TestID=\"abc\" ID=\"99999999999\">"
                                       "<info Name=\"lower case\"/><Info Name=\"Kept\"/>"
                                       "<plugindata Value=\"9\"/><ExpectedResult Value=\"EN\"/>"
                                       "<ResultItem Value=\"1\"/><Other/>text</Stored>")
                                     .get(),
                                 nullptr),
              S_OK);
    Bstr plugInId;
    LONG testId = -1;
    EXPECT_EQ(test->get_PlugInID(plugInId.put()), S_OK);
    EXPECT_EQ(test->get_TestID(&testId), S_OK);
    EXPECT_EQ(plugInId, u"FAKE(IN)") << "an empty identifier is not taken";
    EXPECT_EQ(testId, 0) << "a text without a number reads as 0";
    EXPECT_EQ(idOf(asElement(test.get())), 610) << "a number beyond 32 bits is not taken";
    EXPECT_EQ(nameOf(asElement(test.get())), u"Kept");
    // The stored 9 sits under a name in lower case, so the configuration keeps the 3 it had from
    // the start.
    EXPECT_EQ(test->configuration()->value(), u"3") << "names are matched exactly";
    EXPECT_EQ(test->limits()->value(), u"EN");
    EXPECT_EQ(test->result(), nullptr) << "a stored result is read only through the element's own Load";
}

TEST_F(ElementBaseTest, AResultItemElementLoadsOnlyTheResultTheBaseHolds)
{
    const ComPtr<ITestElementBase> base = newBase();
    ASSERT_EQ(base->putref_Result(make<FakeResultData>(u"0").get()), S_OK);
    ASSERT_EQ(base->put_ID(5), S_OK);
    // Here the root itself is the ResultItem. Its Value replaces the "0" in the result already
    // held, while its ID attribute is not taken as the element's: 5 stays, not 9.
    ASSERT_EQ(base->Load(parse("<ResultItem Value=\"2\" ID=\"9\"/>").get(), nullptr), S_OK);
    ComPtr<IResultData> result;
    ASSERT_EQ(base->get_Result(result.put()), S_OK);
    EXPECT_EQ(query_class<FakeResultData>(result.get())->value(), u"2");
    LONG id = 0;
    EXPECT_EQ(base->get_ID(&id), S_OK);
    EXPECT_EQ(id, 5);

    result.reset();
    ASSERT_EQ(base->putref_Result(nullptr), S_OK);
    // Without a result there is nothing to read into, and the base does not make one; that still
    // counts as success. A null element, in contrast, is an error.
    EXPECT_EQ(base->Load(parse("<ResultItem Value=\"2\"/>").get(), nullptr), S_OK);
    EXPECT_EQ(base->Load(nullptr, nullptr), E_POINTER);
}

TEST_F(ElementBaseTest, PrintsConfigurationLimitsAndResultInThatOrder)
{
    const ComPtr<fakes::FakeTest> test = filledTest();
    const ComPtr<workbench::Report> report = make<workbench::Report>();
    ASSERT_EQ(test->base()->PrintReport(report->interface<IReport>(), nullptr), S_OK);
    // The fakes write to the journal when they are printed, so comparing the whole list checks the
    // order and also that nothing was printed twice.
    EXPECT_EQ(fakes::journal(),
              (std::vector<std::string>{"print PlugInData 7", "print ExpectedResult EN 62353", "print ResultItem 1"}));

    // Emptied so that the second comparison sees the new entries alone. Parts that are null are
    // skipped without an error.
    fakes::journal().clear();
    ASSERT_EQ(test->base()->putref_Result(nullptr), S_OK);
    ASSERT_EQ(test->base()->putref_Configuration(nullptr), S_OK);
    ASSERT_EQ(test->base()->PrintReport(report->interface<IReport>(), nullptr), S_OK);
    EXPECT_EQ(fakes::journal(), (std::vector<std::string>{"print ExpectedResult EN 62353"}));
    EXPECT_EQ(test->base()->PrintReport(nullptr, nullptr), E_POINTER);
}

TEST_F(ElementBaseTest, AnswersTheHostThroughITestElement)
{
    const ComPtr<fakes::FakeTest> test = filledTest();
    // Asks the base for its own ITestElement face, so the calls below are answered by the generic
    // element and not by the FakeTest around it.
    const ComPtr<ITestElement> element = ComPtr<ITestElementBase>(test->base()).as<ITestElement>();
    ASSERT_TRUE(element);

    ComPtr<ITestElement> clone;
    ASSERT_EQ(element->Clone(clone.put()), S_OK);
    EXPECT_TRUE(query_class<workbench::TestElementBase>(clone.get()));
    EXPECT_EQ(idOf(clone.get()), 610);
    // The generic element has no test procedure of its own to run.
    EXPECT_EQ(element->Perform(nullptr), E_NOTIMPL);
    // Starts as refused, so the acceptance must come from the call, even with a null parent.
    VARIANT_BOOL accepted = VARIANT_FALSE;
    EXPECT_EQ(element->QuerySetParent(nullptr, &accepted), S_OK);
    EXPECT_EQ(accepted, VARIANT_TRUE);
    // Starts with a number in it, so the empty list expected below is not simply the state the
    // variant was made in.
    Variant list(std::int32_t{1});
    EXPECT_EQ(element->GetMeasurementList(list.put()), S_OK);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(element->UpdateReferences(), S_OK);

    clone.reset();
    EXPECT_EQ(element->Terminate(), S_OK);
    ComPtr<IConfigData> configuration;
    EXPECT_EQ(element->get_Configuration(configuration.put()), S_OK);
    EXPECT_FALSE(configuration) << "Terminate detaches";
}

} // namespace
