// CVORNTestElement as a host test element: its records and their owner links, the lead fix-up at
// Initialize, cloning, loading a result, saving, the print gate, the measurement list and its end.
#include "ExecutionTestSupport.h"
#include "FakedElements.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/StandardCollection.h"

#include <gtest/gtest.h>

#include <string>

using namespace execution_test;

namespace {

IRecordOwner* asOwner(const ComPtr<CVORNTestElement>& test) { return test->interface<IRecordOwner>(); }

// -1 marks a missing configuration; the cases expect values such as 3, 7 and 4099, so an element
// without one fails the comparison instead of being read through null.
LONG optionsOf(const ComPtr<CVORNTestElement>& test)
{
    ComPtr<CVORNTestConfiguration> configuration = test->ConfigurationData();
    return configuration ? configuration->Options() : -1;
}

// A test element whose base is a fake, so that the test sees which base calls it makes.
} // namespace

TEST(TestElementConstruction, HoldsOwnRecordsWhoseOwnerLinksNameTheElement)
{
    ComPtr<CVORNTestElement> test = newTest(610);
    ASSERT_TRUE(test);

    ComPtr<CVORNTestConfiguration> configuration = test->ConfigurationData();
    ComPtr<CVORNLimitData> limits = test->LimitData();
    ASSERT_TRUE(configuration);
    ASSERT_TRUE(limits);
    EXPECT_EQ(configuration->Owner(), asOwner(test));
    EXPECT_EQ(limits->OwnerLink(), asOwner(test));
    EXPECT_EQ(limitsOwnerOf(asElement(test)).get(), asElement(test));
    EXPECT_EQ(configuration->Options(), CVORNTestConfiguration::DefaultOptions);
    EXPECT_FALSE(test->ResultData()) << "a result is made only when needed";

    EXPECT_EQ(asOwner(test)->ownerTestID(), 610);
    EXPECT_FALSE(asOwner(test)->ownerIsSequence());
    EXPECT_EQ(query_class<CVORNTestElement>(asElement(test)).get(), test.get());

    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->interface<IVORNTest>()->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE) << "never run, never given a session";
}

// Initialize adds a lead to the default options 3 in two ranges: 1110 to 1165 gains 4, giving 7,
// and 910 to 965 gains 4096, giving 4099. Each range is probed at both ends, inside, and one step
// outside, where 1109, 1166, 909 and 966 must stay at 3.
TEST(TestElementInitialize, FixesUpLeadsAtTheBoundsOfBothRanges)
{
    struct Case {
        LONG testId;
        LONG options;
    };
    constexpr Case cases[] = {
        {1109, 3}, {1110, 7}, {1137, 7}, {1165, 7}, {1166, 3},
        {909, 3},  {910, 4099}, {935, 4099}, {965, 4099}, {966, 3},
        {610, 3},  {210, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testId);
        ComPtr<CVORNTestElement> test = newTest(c.testId);
        ASSERT_TRUE(test);
        EXPECT_EQ(optionsOf(test), c.options);
        EXPECT_EQ(testIdOf(asElement(test)), c.testId);
        EXPECT_EQ(idOf(asElement(test)), c.testId);
        EXPECT_EQ(limitsOwnerOf(asElement(test)).get(), asElement(test));
    }
}

// The fix-up has to set a bit, not add a number. From 7, adding 4 again gives 11, which is 3 with
// bit 8 in place of bit 4; from 4099, adding 4096 gives 8195, where bit 4096 is gone too.
TEST(TestElementInitialize, SecondInitializeKeepsLeadOneSelected)
{
    // Adding the lead-1 bit a second time would select lead 2 and drop lead 1.
    ComPtr<CVORNTestElement> test = newTest(1110);
    ASSERT_EQ(initialize(asElement(test), 1110), S_OK);
    EXPECT_EQ(optionsOf(test), CVORNTestConfiguration::DefaultOptions | CVORNTestConfiguration::Lead1);

    ComPtr<CVORNTestElement> allLeads = newTest(910);
    ASSERT_EQ(initialize(asElement(allLeads), 910), S_OK);
    EXPECT_EQ(optionsOf(allLeads), CVORNTestConfiguration::DefaultOptions | CVORNTestConfiguration::AllLeads);
}

TEST(TestElementInitialize, PassesOnTheFailureOfTheBase)
{
    FakedTest faked;
    // FakedTest initialises the element with 610 on its real base and swaps in the fake
    // afterwards, so this refusal meets just the call below. The id 1110 lies in a lead range, so
    // the failure must come back even where a fix-up would be due.
    faked.base->initializeResult = E_ACCESSDENIED;
    EXPECT_EQ(initialize(asElement(faked.test), 1110), E_ACCESSDENIED);
}

// A clone needs records of its own, for a record holds one owner link: shared records could name
// the original or the clone, but not both. So the pointers must differ, each link must name its
// own element, and later changes must stay on one side.
TEST(TestElementClone, CloneIsIndependentAndItsRecordsNameTheClone)
{
    ComPtr<CVORNTestElement> original = newTest(1110);
    ASSERT_EQ(original->put_ExpectedUnits(Bstr(u"MOhm").get()), S_OK);

    ComPtr<ITestElement> cloneElement;
    ASSERT_EQ(asElement(original)->Clone(cloneElement.put()), S_OK);
    ComPtr<CVORNTestElement> clone = query_class<CVORNTestElement>(cloneElement.get());
    ASSERT_TRUE(clone);
    ASSERT_NE(clone.get(), original.get());

    EXPECT_EQ(testIdOf(cloneElement.get()), 1110);
    EXPECT_EQ(idOf(cloneElement.get()), 1110);
    EXPECT_EQ(expectedUnitsOf(cloneElement.get()), u"MOhm");
    EXPECT_EQ(optionsOf(clone), 7);

    ComPtr<CVORNTestConfiguration> cloneConfiguration = clone->ConfigurationData();
    ComPtr<CVORNLimitData> cloneLimits = clone->LimitData();
    ASSERT_TRUE(cloneConfiguration);
    ASSERT_TRUE(cloneLimits);
    EXPECT_NE(cloneConfiguration.get(), original->ConfigurationData().get());
    EXPECT_NE(cloneLimits.get(), original->LimitData().get());
    EXPECT_EQ(cloneConfiguration->Owner(), asOwner(clone));
    EXPECT_EQ(cloneLimits->OwnerLink(), asOwner(clone));
    EXPECT_EQ(limitsOwnerOf(cloneElement.get()).get(), cloneElement.get());
    EXPECT_EQ(original->ConfigurationData()->Owner(), asOwner(original));
    EXPECT_EQ(original->LimitData()->OwnerLink(), asOwner(original));

    // Changing the clone leaves the original as it was.
    cloneConfiguration->SetOptions(CVORNTestConfiguration::AllLeads);
    ASSERT_EQ(clone->put_ExpectedUnits(Bstr(u"Ohm").get()), S_OK);
    EXPECT_EQ(optionsOf(original), 7);
    EXPECT_EQ(expectedUnitsOf(asElement(original)), u"MOhm");

    // The clone outlives its original with intact links.
    original.reset();
    // Records lose their owner link when their element is destroyed, so if the clone had borrowed
    // the original's records, the owner would now read as null.
    EXPECT_EQ(limitsOwnerOf(cloneElement.get()).get(), cloneElement.get());
    EXPECT_EQ(asOwner(clone)->ownerTestID(), 1110);
}

// The fake answers Clone with E_NOTIMPL and a null pointer. The element must then neither fail nor
// share the fake, but put another base under the clone. The units still arrive, so they cannot
// depend on the base having been cloned.
TEST(TestElementClone, BaseThatRefusesToCloneGivesAFreshBase)
{
    FakedTest faked;
    ASSERT_EQ(faked.test->put_ExpectedUnits(Bstr(u"mA").get()), S_OK);
    ComPtr<ITestElement> cloneElement;
    ASSERT_EQ(asElement(faked.test)->Clone(cloneElement.put()), S_OK);
    ComPtr<CVORNTestElement> clone = query_class<CVORNTestElement>(cloneElement.get());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->Base().get(), static_cast<ITestElementBase*>(faked.base.get()));
    ASSERT_TRUE(clone->ConfigurationData());
    EXPECT_EQ(clone->ConfigurationData()->Owner(), asOwner(clone));
    EXPECT_EQ(limitsOwnerOf(cloneElement.get()).get(), cloneElement.get());
    EXPECT_EQ(expectedUnitsOf(cloneElement.get()), u"mA");
}

// The name comparison is exact, including case: "resultitem" and the longer "ResultItems" leave
// the earlier result in place, which its status Failed shows. For "ResultItem" a new object
// appears with NotRun.
TEST(TestElementLoad, OnlyAnElementNamedExactlyResultItemGivesAFreshResult)
{
    struct Case {
        std::u16string_view name;
        bool freshResult;
    };
    constexpr Case cases[] = {
        {u"ResultItem", true},
        {u"resultitem", false},
        {u"RESULTITEM", false},
        {u"ResultItems", false},
    };
    ComPtr<IXmlDocument> document = newDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.name));
        ComPtr<CVORNTestElement> test = newTest(610);
        // Held until the end of the pass, earlier keeps its memory in use, so a fresh result
        // cannot be created at the same address and be mistaken for the old one.
        ComPtr<CVORNResultData> earlier = make<CVORNResultData>();
        earlier->SetStatus(CVORNResultData::Failed);
        ASSERT_EQ(test->Base()->putref_Result(earlier->interface<IResultData>()), S_OK);

        ASSERT_EQ(asElement(test)->Load(newXmlElement(document.get(), c.name).get(), nullptr), S_OK);
        ComPtr<CVORNResultData> result = test->ResultData();
        ASSERT_TRUE(result);
        EXPECT_EQ(result.get() != earlier.get(), c.freshResult);
        EXPECT_EQ(result->Status(), c.freshResult ? CVORNResultData::NotRun : CVORNResultData::Failed);
    }
}

// The fake's Load counts calls and creates nothing, so a result found on the fake base must have
// been put there by the element. The count of 2 shows that the base is asked to load with and
// without a new result.
TEST(TestElementLoad, ResultItemWithoutEarlierResultMakesOneAndTheBaseStillLoads)
{
    FakedTest faked;
    ComPtr<IXmlDocument> document = newDocument();
    ASSERT_EQ(asElement(faked.test)->Load(newXmlElement(document.get(), u"resultitem").get(), nullptr), S_OK);
    EXPECT_FALSE(faked.base->result);
    ASSERT_EQ(asElement(faked.test)->Load(newXmlElement(document.get(), u"ResultItem").get(), nullptr), S_OK);
    EXPECT_TRUE(query_class<CVORNResultData>(faked.base->result.get()));
    EXPECT_EQ(faked.base->loadCount, 2);
}

// Modes 0 to 3 are the four combinations of the two low bits. A new stored pointer in each pass
// keeps an element saved under one mode from hiding that the next mode returned nothing.
TEST(TestElementSave, ForwardsEverySaveModeAndPassesOnFailure)
{
    ComPtr<IXmlDocument> document = newDocument();
    ComPtr<CVORNTestElement> test = newTest(610);
    for (LONG mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        ComPtr<IXmlElement> stored;
        ASSERT_EQ(asElement(test)->Save(document.get(), mode, stored.put()), S_OK);
        ASSERT_TRUE(stored) << "a test without result saves itself even with the results-only bit";
        Bstr name;
        ASSERT_EQ(stored->get_Name(name.put()), S_OK);
        EXPECT_EQ(name.view(), u"TestElement");
    }

    FakedTest faked;
    faked.base->saveResult = E_FAIL;
    ComPtr<IXmlElement> stored;
    EXPECT_EQ(asElement(faked.test)->Save(document.get(), 1, stored.put()), E_FAIL);
    EXPECT_FALSE(stored);
}

// The description joins type and parameter with a space, but an empty type leaves no leading
// space: "" and "Lead 1" give "Lead 1". The key is "::" in all three cases, and two empty texts
// still yield a row.
TEST(TestElementMeasurementList, OneRowOfKeyAndDescriptionFromTheInfoTexts)
{
    struct Case {
        std::u16string_view typeText;
        std::u16string_view parameterText;
        std::u16string_view description;
    };
    constexpr Case cases[] = {
        {u"", u"Lead 1", u"Lead 1"},
        {u"Patient leakage", u"Lead 1", u"Patient leakage Lead 1"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.description));
        ComPtr<CVORNTestElement> test = newTest(1110);
        ComPtr<IElementInfo> info;
        ASSERT_EQ(asElement(test)->get_Info(info.put()), S_OK);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->SetTypeAndParameter(Bstr(c.typeText).get(), Bstr(c.parameterText).get()), S_OK);

        VARIANT raw;
        ASSERT_EQ(asElement(test)->GetMeasurementList(&raw), S_OK);
        Variant list = Variant::attach(raw);
        ASSERT_EQ(list.vt(), VT_ARRAY | VT_BSTR);
        SAFEARRAY* array = list.array();
        ASSERT_EQ(SafeArrayGetDim(array), 2u);
        // Starting at -1, a bound that is left unwritten cannot pass for the expected 0 or 1.
        LONG bounds[4] = {-1, -1, -1, -1};
        ASSERT_EQ(SafeArrayGetLBound(array, 1, &bounds[0]), S_OK);
        ASSERT_EQ(SafeArrayGetUBound(array, 1, &bounds[1]), S_OK);
        ASSERT_EQ(SafeArrayGetLBound(array, 2, &bounds[2]), S_OK);
        ASSERT_EQ(SafeArrayGetUBound(array, 2, &bounds[3]), S_OK);
        EXPECT_EQ(bounds[0], 0);
        EXPECT_EQ(bounds[1], 0) << "exactly one row";
        EXPECT_EQ(bounds[2], 0);
        EXPECT_EQ(bounds[3], 1) << "two columns";

        LONG keyIndex[2] = {0, 0};
        LONG descriptionIndex[2] = {0, 1};
        BSTR key = nullptr;
        BSTR description = nullptr;
        ASSERT_EQ(SafeArrayGetElement(array, keyIndex, &key), S_OK);
        ASSERT_EQ(SafeArrayGetElement(array, descriptionIndex, &description), S_OK);
        // SafeArrayGetElement hands out a copy of a string element, which the caller has to free;
        // attaching it to a Bstr does that.
        EXPECT_EQ(Bstr::attach(key).view(), u"::");
        EXPECT_EQ(Bstr::attach(description).view(), c.description);
    }
}

// A null parent, a sequence, another test and the element itself all get VARIANT_TRUE; the answer
// starts as VARIANT_FALSE in each pass, so it has to be written. After Terminate the identifier
// and the limits' owner link must still be there.
TEST(TestElementOperations, QuerySetParentAgreesToAnyParentAndTerminateKeepsTheElement)
{
    ComPtr<CVORNTestElement> test = newTest(610);
    ComPtr<CVORNSequence> sequence = newSequence(100);
    ComPtr<CVORNTestElement> other = newTest(210);
    for (ITestElement* parent : {static_cast<ITestElement*>(nullptr), sequence->interface<ITestElement>(),
                                 asElement(other), asElement(test)}) {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(asElement(test)->QuerySetParent(parent, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_TRUE);
    }
    EXPECT_EQ(asElement(test)->Terminate(), S_OK);
    EXPECT_EQ(testIdOf(asElement(test)), 610);
    EXPECT_EQ(limitsOwnerOf(asElement(test)).get(), asElement(test));
}

TEST(TestElementLifetime, DestructionDetachesTheBase)
{
    // Declared outside the inner scope so that the fake survives the element and its counter can
    // be read afterwards. The count must go from 0 to exactly 1.
    ComPtr<FakeElementBase> base;
    {
        FakedTest faked;
        base = faked.base;
        EXPECT_EQ(base->detachCount, 0);
    }
    EXPECT_EQ(base->detachCount, 1);
}

// The owner links do not keep the element alive, so a record held elsewhere can outlive it. Both
// links must be cleared by then, or they would point to freed memory; the limits then report S_OK
// with no owner, not an error.
TEST(TestElementLifetime, RecordsThatOutliveTheElementNoLongerNameIt)
{
    ComPtr<CVORNTestElement> test = newTest(610);
    ComPtr<CVORNLimitData> limits = test->LimitData();
    ComPtr<CVORNTestConfiguration> configuration = test->ConfigurationData();
    ASSERT_TRUE(limits);
    ASSERT_TRUE(configuration);
    test.reset();

    EXPECT_EQ(limits->OwnerLink(), nullptr);
    EXPECT_EQ(configuration->Owner(), nullptr);
    ComPtr<ITestElement> owner;
    EXPECT_EQ(limits->get_Owner(owner.put()), S_OK);
    EXPECT_FALSE(owner);
}

TEST(TestElementUpdateReferences, StandardsOfTheLimitsNameTheElement)
{
    ComPtr<CVORNTestElement> test = newTest(610);
    EXPECT_EQ(asElement(test)->UpdateReferences(), S_OK) << "limits without standards";

    Bstr alphaName(u"IEC");
    Bstr completeName(u"IEC 60601-1");
    BSTR alpha = alphaName.get();
    BSTR complete = completeName.get();
    ComPtr<IStandard> standard;
    ASSERT_EQ(test->LimitData()->CreateStandard(&alpha, &complete, standard.put()), S_OK);
    ComPtr<IStandardCollection> standards;
    ASSERT_EQ(test->LimitData()->get_Standards(standards.put()), S_OK);
    ComPtr<workbench::StandardCollection> collection = query_class<workbench::StandardCollection>(standards.get());
    ASSERT_TRUE(collection);
    // Creating a standard leaves the collection without an owner id, so the 610 below has to come
    // from UpdateReferences.
    EXPECT_FALSE(collection->ownerId());

    EXPECT_EQ(asElement(test)->UpdateReferences(), S_OK);
    EXPECT_EQ(collection->ownerId(), 610);
}
