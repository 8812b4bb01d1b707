// CVORNSequence as a host container: children and their parent links, Add's error path, cloning of
// the whole tree, loading (result and re-parenting), the results-only save rule, the print gate,
// Terminate and its end.
#include "ExecutionTestSupport.h"
#include "FakePlugIn.h"
#include "FakedElements.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/services/errors/LoadLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace execution_test;
using execution_test::asElement;

namespace {

// The returned pointer is borrowed: it is valid as long as something still holds the sequence, so
// a caller that keeps it must keep the ComPtr too.
ITestElement* asElement(const ComPtr<CVORNSequence>& sequence) { return sequence->interface<ITestElement>(); }
ITestContainer* asContainer(const ComPtr<CVORNSequence>& sequence) { return sequence->interface<ITestContainer>(); }

// Relation 1 without a relative puts the child after the existing ones; the expected order in
// shapeOf and itemOf rests on that.
void add(const ComPtr<CVORNSequence>& sequence, ITestElement* child)
{
    EXPECT_EQ(asContainer(sequence)->Add(child, nullptr, 1), S_OK);
}

// The units serve as a mark on each node. Since every node of sampleTree gets a different text,
// the clone test can tell which original a copy came from.
ComPtr<CVORNTestElement> newTestWithUnits(LONG testId, std::u16string_view units)
{
    ComPtr<CVORNTestElement> test = newTest(testId);
    EXPECT_EQ(test->put_ExpectedUnits(Bstr(units).get()), S_OK);
    return test;
}

// 100 { 210 (V), 200 { 610 (mA) }, 1110 (MOhm) }
ComPtr<CVORNSequence> sampleTree()
{
    ComPtr<CVORNSequence> root = newSequence(100);
    ComPtr<CVORNSequence> group = newSequence(200);
    EXPECT_EQ(root->put_ExpectedUnits(Bstr(u"seq").get()), S_OK);
    // The temporary ComPtr is gone at the end of this statement, so from then on the container's
    // own reference keeps the test alive.
    add(root, asElement(newTestWithUnits(210, u"V")));
    add(group, asElement(newTestWithUnits(610, u"mA")));
    // The group is filled before it is added, and it lands at position 2 of the root. Several
    // tests below fetch it by that index, so the order of these calls matters.
    add(root, asElement(group));
    add(root, asElement(newTestWithUnits(1110, u"MOhm")));
    return root;
}

// The test identifiers of the tree in preorder, "100(210,200(610),1110)".
std::string shapeOf(ITestElement* element)
{
    std::string shape = std::to_string(testIdOf(element));
    // Whether an element is a leaf is decided by asking it for ITestContainer. A sequence without
    // children would therefore read "100()", not "100".
    ComPtr<ITestContainer> container = com_ref(element).as<ITestContainer>();
    if (!container) return shape;
    shape += "(";
    // Item indexes start at 1 and include the count.
    for (LONG index = 1; index <= countOf(container.get()); ++index) {
        if (index > 1) shape += ",";
        shape += shapeOf(itemOf(container.get(), index).get());
    }
    return shape + ")";
}

// Every element of the tree below element names its container as parent, and every record names
// its own element as owner.
void expectLinksPointHome(ITestElement* element, ITestElement* parent)
{
    // Each level of the recursion adds its test identifier to the trace, so a failure deep in the
    // tree shows the path down to it, such as 100, 200, 610.
    SCOPED_TRACE(testIdOf(element));
    EXPECT_EQ(parentOf(element).get(), parent);
    EXPECT_EQ(limitsOwnerOf(element).get(), element);
    ComPtr<IRecordOwner> owner = com_ref(element).as<IRecordOwner>();
    ComPtr<IConfigData> configuration;
    // A failed ASSERT here leaves just this call. The caller goes on with the next sibling, so one
    // broken element does not hide the others.
    ASSERT_EQ(element->get_Configuration(configuration.put()), S_OK);
    ComPtr<CVORNTestConfiguration> own = query_class<CVORNTestConfiguration>(configuration.get());
    // The host interface has no owner to ask for here, so the plug-in's own class is fetched from
    // the same object to read it.
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Owner(), owner.get());
    ComPtr<ITestContainer> container = com_ref(element).as<ITestContainer>();
    if (!container) return;
    // The element itself is handed on as the expected parent of its children. Only the outermost
    // call chooses a parent freely; the tests pass null there, because a root has no container.
    for (LONG index = 1; index <= countOf(container.get()); ++index)
        expectLinksPointHome(itemOf(container.get(), index).get(), element);
}

// The result is stored through the base, where the sequence's ResultData finds it again. The
// sequence must still have its base, so this cannot be used after Terminate.
void setResult(const ComPtr<CVORNSequence>& sequence, LONG status)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetStatus(status);
    ASSERT_EQ(sequence->Base()->putref_Result(result->interface<IResultData>()), S_OK);
}

std::u16string nameOf(IXmlElement* element)
{
    Bstr name;
    // The text contains characters that no XML name can have, so a failed call cannot be mistaken
    // for a real element name.
    if (FAILED(element->get_Name(name.put()))) return u"<failed>";
    return name.str();
}

bool hasChildNamed(IXmlElement* element, std::u16string_view name)
{
    ComPtr<IXmlElement> child;
    // Success of the call is not enough; an element must have been handed out as well.
    return SUCCEEDED(element->SelectChild(Bstr(name).get(), 0, child.put())) && child;
}

// A sequence whose base is a fake, so that the test sees which base calls it makes.
} // namespace

TEST(SequenceConstruction, HoldsOwnRecordsAndNoChildren)
{
    ComPtr<CVORNSequence> sequence = newSequence(1000);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(countOf(asContainer(sequence)), 0);
    expectLinksPointHome(asElement(sequence), nullptr);
    EXPECT_TRUE(sequence->interface<IRecordOwner>()->ownerIsSequence());
    EXPECT_EQ(sequence->interface<IRecordOwner>()->ownerTestID(), 1000);
    EXPECT_EQ(query_class<CVORNSequence>(asElement(sequence)).get(), sequence.get());
    EXPECT_FALSE(sequence->ResultData());

    // The answer is preset to the opposite of what is expected. A getter that returned S_OK
    // without writing its result would fail the test. The parent question below does the same.
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(sequence->interface<IVORNTest>()->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(asElement(sequence)->QuerySetParent(nullptr, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);

    VARIANT list;
    // The type starts as VT_I4 so that the VT_EMPTY expected below can only come from the call.
    list.vt = VT_I4;
    EXPECT_EQ(asElement(sequence)->GetMeasurementList(&list), S_OK);
    EXPECT_EQ(list.vt, VT_EMPTY) << "a sequence offers no measurements";
}

TEST(SequenceContainer, AddSetsTheParentAndRemoveOfNullDoesNothing)
{
    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> first = newTest(210);
    ComPtr<CVORNTestElement> second = newTest(410);
    add(sequence, asElement(first));
    add(sequence, asElement(second));
    ASSERT_EQ(countOf(asContainer(sequence)), 2);
    EXPECT_EQ(itemOf(asContainer(sequence), 1).get(), asElement(first));
    EXPECT_EQ(itemOf(asContainer(sequence), 2).get(), asElement(second));
    EXPECT_EQ(parentOf(asElement(first)).get(), asElement(sequence));
    EXPECT_EQ(parentOf(asElement(second)).get(), asElement(sequence));

    // The search goes by test identifier, not by position: 410 has to give the second child.
    ComPtr<ITestElement> found;
    EXPECT_EQ(asContainer(sequence)->FindElement(410, found.put()), S_OK);
    EXPECT_EQ(found.get(), asElement(second));

    EXPECT_EQ(asContainer(sequence)->Remove(nullptr), S_OK);
    EXPECT_EQ(countOf(asContainer(sequence)), 2);

    // This takes away the caller's child from the container but not the object, which `first`
    // still holds. That makes it possible to look at its parent link afterwards.
    EXPECT_EQ(asContainer(sequence)->Remove(asElement(first)), S_OK);
    EXPECT_EQ(countOf(asContainer(sequence)), 1);
    EXPECT_FALSE(parentOf(asElement(first))) << "a removed child keeps no link to its old container";
    EXPECT_EQ(parentOf(asElement(second)).get(), asElement(sequence));

    // With the real base the count stays at 2 whether or not the call is passed on. The fake base
    // counts its calls and so shows the difference.
    FakedSequence faked;
    EXPECT_EQ(asContainer(faked.sequence)->Remove(nullptr), S_OK);
    EXPECT_EQ(faked.base->removeCount, 0) << "Remove of none is not forwarded";
}

TEST(SequenceAddErrors, ContainerErrorsOfTheBaseAreRaisedOnAtLevelOne)
{
    ComPtr<workbench::ErrorService> errors = errorService();
    ASSERT_TRUE(errors);
    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> member = newTest(210);
    // One valid member is in place from the start, so that the count of 1 checked after each case
    // shows that the refused Add neither added nor removed anything.
    add(sequence, asElement(member));
    ComPtr<CVORNSequence> elsewhere = newSequence(200);
    ComPtr<CVORNTestElement> taken = newTest(410);
    add(elsewhere, asElement(taken));
    // `stranger` belongs to no container and serves as a relative that cannot be found. `fresh` is
    // a valid child, so where it is used the relation or the relative must be the cause of the
    // refusal.
    ComPtr<CVORNTestElement> stranger = newTest(610);
    ComPtr<CVORNTestElement> fresh = newTest(710);

    struct Case {
        const char* what;
        ITestElement* child;
        ITestElement* relative;
        LONG relation;
        HRESULT raised;
    };
    // Each row breaks one condition and leaves the other arguments valid, so the expected number
    // belongs to that condition alone.
    const Case cases[] = {
        {"no child", nullptr, nullptr, 1, SEQ_E_INVALID_CHILD},
        {"child of another container", asElement(taken), nullptr, 1, SEQ_E_INVALID_CHILD},
        {"the container itself", asElement(sequence), nullptr, 1, SEQ_E_INVALID_CHILD},
        {"unknown relation", asElement(fresh), nullptr, 3, SEQ_E_BAD_RELATION},
        {"relative not a child", asElement(fresh), asElement(stranger), 1, SEQ_E_RELATIVE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Error information left by an earlier call would otherwise be taken for that of this Add.
        automation::clearErrorInfo();
        // The service is shared and its list may already hold reports, so the test compares with
        // the count before the call instead of with zero.
        const std::size_t reports = errors->reports().size();
        EXPECT_EQ(asContainer(sequence)->Add(c.child, c.relative, c.relation), c.raised);
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->source, u"Velmo.SequenceBase") << "the source of the failing call";
        EXPECT_NE(info->description.find(u"VORN(IN)"), std::u16string::npos) << automation::toUtf8(info->description);
        EXPECT_NE(info->description.find(u"level 1"), std::u16string::npos) << automation::toUtf8(info->description);
        EXPECT_EQ(errors->reports().size(), reports) << "raised errors are not reported";
        EXPECT_EQ(countOf(asContainer(sequence)), 1);
    }
    // The refused move must leave the child with the container it already had, not without a
    // parent.
    EXPECT_EQ(parentOf(asElement(taken)).get(), asElement(elsewhere));
    EXPECT_FALSE(parentOf(asElement(fresh)));
}

TEST(SequenceAddErrors, TheThreeNumbersAreRaisedOnAndAnyOtherFailureIsReported)
{
    ComPtr<workbench::ErrorService> errors = errorService();
    ASSERT_TRUE(errors);
    // `raised` tells the two outcomes apart: true means that Add returns the number itself, false
    // that it hands the failure to the error service and returns S_OK.
    struct Case {
        HRESULT failure;
        bool raised;
    };
    // The first three are the numbers a caller of Add gets back. The others stand for any other
    // failure, including two bare numbers with no name here, so the rule has to be a list of three
    // and not a range.
    constexpr Case cases[] = {
        {SEQ_E_INVALID_CHILD, true},
        {SEQ_E_RELATIVE_NOT_FOUND, true},
        {SEQ_E_BAD_RELATION, true},
        {E_FAIL, false},
        {E_OUTOFMEMORY, false},
        {HOST_E_INVALID_TEMPLATE, false},
        {hresult_from_bits(0x8004A2C4u), false},
        {hresult_from_bits(0x8004A2F0u), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.failure));
        // A new fake for each case keeps the set failure and its effects from reaching the next
        // one.
        FakedSequence faked;
        faked.base->addResult = c.failure;
        ComPtr<CVORNTestElement> child = newTest(610);
        automation::clearErrorInfo();
        const std::size_t reports = errors->reports().size();

        const HRESULT hr = asContainer(faked.sequence)->Add(asElement(child), nullptr, 1);
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        // This holds for both outcomes. Since a reported failure returns S_OK, the return value
        // alone does not tell a caller that the child was added; its parent link does.
        EXPECT_FALSE(parentOf(asElement(child))) << "a child the container refused gets no parent";
        if (c.raised) {
            EXPECT_EQ(hr, c.failure);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->source, FakeSequenceBase::error_source);
            EXPECT_NE(info->description.find(u"level 1"), std::u16string::npos);
            EXPECT_EQ(errors->reports().size(), reports);
        } else {
            EXPECT_EQ(hr, S_OK) << "a reported failure ends Add normally";
            EXPECT_FALSE(info);
            // Exactly one more report: the same failure must not be reported at several levels.
            // The ASSERT also protects the call of back() below from an empty list.
            ASSERT_EQ(errors->reports().size(), reports + 1);
            const workbench::ErrorService::Report& report = errors->reports().back();
            EXPECT_EQ(report.number, c.failure);
            EXPECT_EQ(report.source, FakeSequenceBase::error_source);
            EXPECT_EQ(report.description, FakeSequenceBase::error_description);
            EXPECT_EQ(report.className, u"CVORNSequence");
        }
    }
}

TEST(SequenceClone, CloneOfATreeIsATreeOfNewObjectsLinkedToEachOther)
{
    ComPtr<CVORNSequence> original = sampleTree();
    ASSERT_EQ(shapeOf(asElement(original)), "100(210,200(610),1110)");

    ComPtr<ITestElement> cloneElement;
    ASSERT_EQ(asElement(original)->Clone(cloneElement.put()), S_OK);
    ComPtr<CVORNSequence> clone = query_class<CVORNSequence>(cloneElement.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(shapeOf(cloneElement.get()), "100(210,200(610),1110)");
    expectLinksPointHome(cloneElement.get(), nullptr);
    // The original is checked again after the clone, because cloning that moved children instead
    // of copying them would leave the original's links pointing into the new tree.
    expectLinksPointHome(asElement(original), nullptr);

    // Every node is a new object of the same class, with the expected units of its original.
    ComPtr<ITestContainer> originalGroup = itemOf(asContainer(original), 2).as<ITestContainer>();
    ComPtr<ITestContainer> cloneGroup = itemOf(asContainer(clone), 2).as<ITestContainer>();
    ASSERT_TRUE(originalGroup);
    ASSERT_TRUE(cloneGroup);
    EXPECT_NE(cloneGroup.get(), originalGroup.get());
    EXPECT_TRUE(query_class<CVORNSequence>(cloneGroup.get()));
    // The test inside the group must be a new object as well. A clone that shared the inner nodes
    // would pass the comparison of the groups above.
    EXPECT_NE(itemOf(cloneGroup.get(), 1).get(), itemOf(originalGroup.get(), 1).get());
    EXPECT_TRUE(query_class<CVORNTestElement>(itemOf(cloneGroup.get(), 1).get()));
    EXPECT_EQ(expectedUnitsOf(cloneElement.get()), u"seq");
    EXPECT_EQ(expectedUnitsOf(itemOf(asContainer(clone), 1).get()), u"V");
    EXPECT_EQ(expectedUnitsOf(itemOf(cloneGroup.get(), 1).get()), u"mA");
    ComPtr<CVORNTestElement> leadTest = query_class<CVORNTestElement>(itemOf(asContainer(clone), 3).get());
    ASSERT_TRUE(leadTest);
    EXPECT_EQ(leadTest->ConfigurationData()->Options(), 7);

    // The clone lives on without its original.
    original.reset();
    EXPECT_EQ(shapeOf(cloneElement.get()), "100(210,200(610),1110)");
    expectLinksPointHome(cloneElement.get(), nullptr);
}

TEST(SequenceLoad, OnlyAnElementNamedExactlyResultItemGivesAFreshResult)
{
    ComPtr<IXmlDocument> document = newDocument();
    // The names differ only in the case of their letters, so a comparison that ignores case would
    // fail on the last two.
    for (std::u16string_view name : {u"ResultItem", u"resultitem", u"Resultitem"}) {
        SCOPED_TRACE(automation::toUtf8(name));
        const bool fresh = name == u"ResultItem";
        ComPtr<CVORNSequence> sequence = newSequence(100);
        setResult(sequence, CVORNResultData::Passed);
        // Holding the earlier result keeps its address in use. Otherwise a new object could be
        // placed at the same address and the comparison of pointers below would see no change.
        ComPtr<CVORNResultData> earlier = sequence->ResultData();
        ASSERT_EQ(asElement(sequence)->Load(newXmlElement(document.get(), name).get(), nullptr), S_OK);
        ComPtr<CVORNResultData> result = sequence->ResultData();
        ASSERT_TRUE(result);
        EXPECT_EQ(result.get() != earlier.get(), fresh);
        // The status confirms the comparison of pointers: a fresh result starts at NotRun, and for
        // the other names the Passed set above has to survive the load.
        EXPECT_EQ(result->Status(), fresh ? CVORNResultData::NotRun : CVORNResultData::Passed);
    }
}

// Loading makes child elements through the plug-ins in a shared directory. The fixture enters a
// fake there before each test and empties the directory afterwards, so that no plug-in is left for
// the tests that follow.
class SequenceLoadFromStore : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(workbench::PlugInDirectory::shared()->add(plugIn.get()), S_OK); }
    void TearDown() override { workbench::PlugInDirectory::shared()->clear(); }

    ComPtr<FakePlugIn> plugIn = make<FakePlugIn>();
    ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    ComPtr<IXmlDocument> document = newDocument();
};

TEST_F(SequenceLoadFromStore, LoadedChildrenAtEveryLevelNameTheirContainer)
{
    ComPtr<CVORNSequence> original = sampleTree();
    setResult(original, CVORNResultData::Failed);
    // With results stored, a group is kept only when it has a status.
    setResult(query_class<CVORNSequence>(itemOf(asContainer(original), 2).get()), CVORNResultData::Passed);
    ComPtr<IXmlElement> stored;
    // Mode 3 stores results, so the root needs the status set above; without one, and with no
    // result on its tests, nothing would be saved.
    ASSERT_EQ(asElement(original)->Save(document.get(), 3, stored.put()), S_OK);
    ASSERT_TRUE(stored);

    // The target starts without children, so the whole shape compared below has to come from the
    // stored element.
    ComPtr<CVORNSequence> loaded = newSequence(100);
    ASSERT_EQ(workbench::ElementLoader::load(asElement(loaded), stored.get(), log.get()), S_OK);
    EXPECT_EQ(shapeOf(asElement(loaded)), "100(210,200(610),1110)");
    expectLinksPointHome(asElement(loaded), nullptr);
    // The four are 210, 200, 610 and 1110. The root is not among them, because the test made it
    // itself.
    EXPECT_EQ(plugIn->created, 4) << "every stored child made through the plug-in";
    ComPtr<CVORNResultData> result = loaded->ResultData();
    ASSERT_TRUE(result) << "the stored result loads into the plug-in's own result object";
    EXPECT_EQ(result->Status(), CVORNResultData::Failed);
}

TEST(SequenceSave, ResultsOnlyModeSavesOnlyASequenceWithAStatus)
{
    // Stands for a sequence that has no result object at all, which is a different case from a
    // result whose status is 0.
    constexpr LONG NoResult = -1;
    struct Case {
        LONG mode;
        LONG status;
        bool saved;
    };
    // In modes 2 and 3 a sequence without children needs a status other than 0, so a result object
    // with status 0 counts like none. In modes 0 and 1 it is saved regardless of its result.
    constexpr Case cases[] = {
        {2, NoResult, false}, {2, 0, false}, {2, 1, true},        {2, 3, true},
        {3, 0, false},        {3, 4, true},  {1, NoResult, true}, {1, 0, true},
        {0, NoResult, true},
    };
    ComPtr<IXmlDocument> document = newDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", status " << c.status);
        ComPtr<CVORNSequence> sequence = newSequence(100);
        if (c.status != NoResult) setResult(sequence, c.status);
        ComPtr<IXmlElement> stored;
        ASSERT_EQ(asElement(sequence)->Save(document.get(), c.mode, stored.put()), S_OK);
        // Leaving a sequence out is not an error: Save returns S_OK either way, and a null element
        // is how the caller learns of it.
        ASSERT_EQ(static_cast<bool>(stored), c.saved);
        if (stored) {
            EXPECT_EQ(nameOf(stored.get()), u"Sequence");
        }
    }
}

TEST(SequenceSave, ResultsOnlyModeLeavesOutNestedGroupsWithoutResult)
{
    ComPtr<CVORNSequence> root = sampleTree();
    // Without this the root would be left out as a whole and there would be no stored element in
    // which to look for the group.
    setResult(root, CVORNResultData::Passed);
    ComPtr<IXmlDocument> document = newDocument();
    ComPtr<IXmlElement> stored;
    ASSERT_EQ(asElement(root)->Save(document.get(), 3, stored.put()), S_OK);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(hasChildNamed(stored.get(), u"TestElement"));
    EXPECT_FALSE(hasChildNamed(stored.get(), u"Sequence")) << "group 200 has no result";

    ComPtr<IXmlElement> template_;
    // The same tree in mode 1 keeps the group. This shows that its absence above came from the
    // mode and not from the tree.
    ASSERT_EQ(asElement(root)->Save(document.get(), 1, template_.put()), S_OK);
    EXPECT_TRUE(hasChildNamed(template_.get(), u"Sequence"));
}

TEST(SequenceSave, ResultsOnlyModeKeepsAGroupWithoutResultWhoseTestsHaveResults)
{
    // A tester that stopped answering half-way leaves the group without a result; the reading of
    // the test that was measured is stored all the same.
    ComPtr<CVORNSequence> root = sampleTree();
    const ComPtr<ITestElement> group = itemOf(asContainer(root), 2);
    // Item 1 of the group is test 610. It is the only element of this tree that gets a result; the
    // group and the root both stay without one.
    const ComPtr<CVORNTestElement> measured = query_class<CVORNTestElement>(itemOf(group.as<ITestContainer>().get(), 1).get());
    ASSERT_TRUE(measured);
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetStatus(CVORNResultData::Passed);
    ASSERT_EQ(measured->Base()->putref_Result(result->interface<IResultData>()), S_OK);
    ComPtr<IXmlDocument> document = newDocument();
    ComPtr<IXmlElement> storedGroup;
    ASSERT_EQ(group->Save(document.get(), contractValue(SaveMode::ResultsOnly), storedGroup.put()), S_OK);
    EXPECT_TRUE(storedGroup) << "its test has a result";
    ComPtr<IXmlElement> stored;
    // The root is two levels above the measured test, so looking at its direct children's own
    // results would not be enough; the search has to go down through the group.
    ASSERT_EQ(asElement(root)->Save(document.get(), contractValue(SaveMode::ResultsOnly), stored.put()), S_OK);
    ASSERT_TRUE(stored) << "a test at any depth below it has a result";
    EXPECT_TRUE(hasChildNamed(stored.get(), u"Sequence")) << "group 200, for its test 610";
}

// A test prints whenever its filter enables printing; a sequence only when it also has a result.
TEST(ElementPrintReport, PrintsOnlyWhenTheFilterEnablesPrintingAndASequenceOnlyWithAResult)
{
    struct Case {
        const char* what;
        bool hasFilter;
        bool printEnabled;
        bool hasResult;
        int testPrints;
        int sequencePrints;
    };
    // The first two rows show the difference between the two classes: with printing enabled and no
    // result, the test prints and the sequence does not. The last row shows that a missing filter
    // counts as disabled.
    constexpr Case cases[] = {
        {"enabled, with result", true, true, true, 1, 1},
        {"enabled, no result", true, true, false, 1, 0},
        {"disabled, with result", true, false, true, 0, 0},
        {"disabled, no result", true, false, false, 0, 0},
        {"no filter, with result", false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call makes a new filter, so the test and the sequence do not share one object.
        const auto filter = [&] { return ComPtr<IElementFilter>(make<workbench::ElementFilter>(c.printEnabled).get()); };
        // The new result is wrapped within the same expression, because the temporary that owns it
        // is gone at the end of the statement.
        const auto result = [] { return ComPtr<IResultData>(make<CVORNResultData>()->interface<IResultData>()); };
        FakedTest test;
        FakedSequence sequence;
        if (c.hasFilter) {
            test.base->filter = filter();
            sequence.base->filter = filter();
        }
        if (c.hasResult) {
            test.base->result = result();
            sequence.base->result = result();
        }
        EXPECT_EQ(asElement(test.test)->PrintReport(nullptr, nullptr), S_OK);
        // PrintReport returns S_OK whether or not it prints, so the calls counted by the fake
        // bases are what tells the cases apart.
        EXPECT_EQ(test.base->printCount, c.testPrints);
        EXPECT_EQ(asElement(sequence.sequence)->PrintReport(nullptr, nullptr), S_OK);
        EXPECT_EQ(sequence.base->printCount, c.sequencePrints);
    }
}

TEST(SequenceTerminate, LetsGoOfTheBaseAndEveryForwardedOperationThenDoesNothing)
{
    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> child = newTest(210);
    add(sequence, asElement(child));
    // Fetched while the base is still there. Holding the limits also lets the test see that their
    // link to the owner is cleared, although the object lives on.
    ComPtr<CVORNLimitData> limits = sequence->LimitData();

    EXPECT_EQ(asElement(sequence)->Terminate(), S_OK);
    EXPECT_FALSE(sequence->Base());
    EXPECT_FALSE(parentOf(asElement(child)));
    EXPECT_EQ(limits->OwnerLink(), nullptr);
    // From here on the sequence answers without a base: counts and identifiers read as 0, and
    // calls that would change or store something return S_OK without effect. A caller cannot see
    // from the result that an Add was ignored.
    EXPECT_EQ(countOf(asContainer(sequence)), 0);
    EXPECT_EQ(testIdOf(asElement(sequence)), 0);
    EXPECT_EQ(asContainer(sequence)->Add(asElement(newTest(410)), nullptr, 1), S_OK);
    EXPECT_EQ(countOf(asContainer(sequence)), 0);
    ComPtr<IXmlElement> stored;
    EXPECT_EQ(asElement(sequence)->Save(newDocument().get(), 1, stored.put()), S_OK);
    EXPECT_FALSE(stored);
    // A second Terminate finds no base any more and must still succeed, since a host may terminate
    // an element that is already finished.
    EXPECT_EQ(asElement(sequence)->Terminate(), S_OK);
}

TEST(SequenceLifetime, DestructionDetachesTheBaseAndClearsTheLinksToTheSequence)
{
    ComPtr<FakeSequenceBase> fake;
    {
        FakedSequence faked;
        // The outer pointer keeps the fake alive after its sequence is destroyed at the end of
        // this block, so that its counter can still be read.
        fake = faked.base;
    }
    EXPECT_EQ(fake->detachCount, 1);

    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> child = newTest(210);
    add(sequence, asElement(child));
    ComPtr<CVORNTestConfiguration> configuration = sequence->ConfigurationData();
    // This drops the only reference the test holds. The child and the configuration are still
    // alive, so if either held a counted reference to the sequence, it would not be destroyed and
    // the links checked below would still be set.
    sequence.reset();
    EXPECT_FALSE(parentOf(asElement(child))) << "a child that outlives its sequence has no parent";
    EXPECT_EQ(configuration->Owner(), nullptr);
}

TEST(SequenceLifetime, ReleasingATreeAndItsCloneLeavesNoObjectAlive)
{
    // Made outside the round, so the document is alive at both counts and does not affect their
    // difference.
    ComPtr<IXmlDocument> document = newDocument();
    // One pass through the operations that could leave a reference behind: cloning, saving, a
    // refused Add, and removing a group that is still held when the tree is terminated. A failed
    // ASSERT leaves the lambda, not the test.
    auto round = [&] {
        ComPtr<CVORNSequence> root = sampleTree();
        setResult(root, CVORNResultData::Passed);
        ComPtr<ITestElement> clone;
        ASSERT_EQ(asElement(root)->Clone(clone.put()), S_OK);
        ComPtr<IXmlElement> stored;
        ASSERT_EQ(clone->Save(document.get(), 3, stored.put()), S_OK);
        ASSERT_EQ(asContainer(root)->Add(nullptr, nullptr, 1), SEQ_E_INVALID_CHILD);
        ComPtr<ITestContainer> group = itemOf(asContainer(root), 2).as<ITestContainer>();
        ASSERT_EQ(asContainer(root)->Remove(itemOf(asContainer(root), 2).get()), S_OK);
        ASSERT_EQ(asElement(root)->Terminate(), S_OK);
    };
    round(); // makes the shared host services that stay for the process
    // The refused Add leaves error information behind. It is cleared before both counts so that
    // they are taken in the same state.
    automation::clearErrorInfo();
    const long before = ComObjectCounter::live();
    round();
    automation::clearErrorInfo();
    // A cycle of counted references between a sequence, its children and its records would keep
    // objects alive after the round and raise this number.
    EXPECT_EQ(ComObjectCounter::live(), before);
}

TEST(SequenceUpdateReferences, OwnStandardsNameTheSequenceAndTheChildrenUpdateTheirs)
{
    auto standardsOf = [](ILimitData* limits) {
        Bstr alphaName(u"IEC");
        Bstr completeName(u"IEC 60601-1");
        // CreateStandard takes the address of each BSTR, so the strings are first put into
        // variables of their own. The Bstr objects still own them and must outlive the call.
        BSTR alpha = alphaName.get();
        BSTR complete = completeName.get();
        ComPtr<IStandard> standard;
        EXPECT_EQ(limits->CreateStandard(&alpha, &complete, standard.put()), S_OK);
        ComPtr<IStandardCollection> standards;
        EXPECT_EQ(limits->get_Standards(standards.put()), S_OK);
        return query_class<workbench::StandardCollection>(standards.get());
    };
    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> child = newTest(610);
    add(sequence, asElement(child));
    // Both collections are fetched before the update, so the test sees whether it changes these
    // existing objects.
    ComPtr<workbench::StandardCollection> own = standardsOf(sequence->LimitData()->interface<ILimitData>());
    ComPtr<workbench::StandardCollection> childs = standardsOf(child->LimitData()->interface<ILimitData>());
    ASSERT_TRUE(own);
    ASSERT_TRUE(childs);

    EXPECT_EQ(asElement(sequence)->UpdateReferences(), S_OK);
    EXPECT_EQ(own->ownerId(), 100);
    // UpdateReferences was called on the sequence alone, so the identifier 610 can only be there
    // if the sequence passed the call on to its child.
    EXPECT_EQ(childs->ownerId(), 610);
}
