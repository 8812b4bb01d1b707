// The limit data over the host's standards: a new record, making standards, judging a measurement
// against the selected standards, cloning, the stored form and printing.
#include "FakeElement.h"
#include "RecordingReport.h"
#include "TextArgument.h"
#include "XmlFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/SafeArray.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdata::createHostObject;

// The first limit entry of a standard.
ComPtr<ILimit> firstLimit(IStandard* standard)
{
    // EXPECT records a failure without stopping, so a missing enumerator is caught by the null
    // check before Next is called on it.
    ComPtr<IEnumVARIANT> entries;
    EXPECT_EQ(standard->get_Limits(entries.put()), S_OK);
    if (!entries) return {};
    Variant item;
    ULONG fetched = 0;
    EXPECT_EQ(entries->Next(1, item.put(), &fetched), S_OK);
    // The enumerator hands out VARIANTs, so the object inside still has to be queried for ILimit.
    return ComPtr<IUnknown>(item.dispatch()).as<ILimit>();
}

std::string nameOf(IStandard* standard)
{
    Bstr name;
    EXPECT_EQ(standard->get_AlphaName(name.put()), S_OK);
    return name.toUtf8();
}

// A null collection gives an empty list, so callers can compare "nothing failed" like any other
// result.
std::vector<std::string> namesOf(IStandardCollection* collection)
{
    std::vector<std::string> names;
    if (!collection) return names;
    LONG count = 0;
    EXPECT_EQ(collection->get_Count(&count), S_OK);
    // Find is used here by position, which counts from 1 up to and including the count; the two
    // arguments after it stay null.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IStandard> standard;
        EXPECT_EQ(collection->Find(i, nullptr, nullptr, standard.put()), S_OK);
        if (standard) names.push_back(nameOf(standard.get()));
    }
    return names;
}

// Both addStandard and selection build the long name here, for example "Complete A" for "A". The
// limit data matches standards by both names, so a different rule on either side would leave
// nothing to match.
std::u16string completeNameOf(std::u16string_view alphaName)
{
    return u"Complete " + std::u16string(alphaName);
}

// A standard of the host that is not the test's own, as a run selects it.
ComPtr<IStandard> hostStandard(std::u16string_view alphaName, std::u16string_view completeName)
{
    ComPtr<IStandard> standard = createHostObject<IStandard>(CLSID_Standard);
    EXPECT_TRUE(standard);
    if (standard) {
        EXPECT_EQ(standard->Initialize(Bstr(alphaName).get(), Bstr(completeName).get(), 1), S_OK);
    }
    return standard;
}

// Keeps the order of the names, which the test of the failed standards relies on. The standards
// are new objects that share just their names with those of the test.
ComPtr<IStandardCollection> selection(std::initializer_list<std::u16string_view> alphaNames)
{
    ComPtr<IStandardCollection> selected = createHostObject<IStandardCollection>(CLSID_StandardCollection);
    EXPECT_TRUE(selected);
    for (std::u16string_view name : alphaNames)
        EXPECT_EQ(selected->Add(hostStandard(name, completeNameOf(name)).get()), S_OK);
    return selected;
}

// Key and unit are the ones addStandard gives its limit entry, so that the value and the limit
// refer to each other.
ComPtr<CVORNMeasurement> reading(double value)
{
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    measurement->AddValue(Variant(value), u"Ohm", u"", CVORNMeasurement::NoLimitKey);
    return measurement;
}

// A run setup that answers only its selected standards.
class SelectingSetup : public ComObject<SelectingSetup, ITestSetup> {
public:
    explicit SelectingSetup(ComPtr<IStandardCollection> selected) : m_selected(std::move(selected)) {}
    HRESULT STDMETHODCALLTYPE SetNextStep(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override
    {
        return m_selected.copy_to(pVal);
    }
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement*) override { return E_NOTIMPL; }

protected:
    ~SelectingSetup() override = default;

private:
    ComPtr<IStandardCollection> m_selected;
};

// A limit data owned by a test whose expected unit is "Ohm".
class LimitDataTest : public testing::Test {
protected:
    LimitDataTest()
    {
        // Set before any test creates a standard, because CreateStandard takes the unit of the
        // first entry from the owner.
        m_owner->setUnits(u"Ohm");
        m_limits->SetOwner(m_owner->interface<IRecordOwner>());
    }
    // Cuts the link while m_owner still exists, so it is not left behind if something else keeps
    // the limit data alive longer than the fixture.
    ~LimitDataTest() override { m_limits->SetOwner(nullptr); }

    // A standard of the test with one entry whose high limit is high ("" for none).
    ComPtr<IStandard> addStandard(std::u16string_view alphaName, std::u16string_view high)
    {
        TextArgument alpha(alphaName);
        TextArgument complete(completeNameOf(alphaName));
        ComPtr<IStandard> standard;
        // CreateStandard adds the standard to the limit data and also returns it, already with one
        // entry; the entry is filled in below.
        EXPECT_EQ(m_limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
        EXPECT_TRUE(standard);
        if (!standard) return {};
        ComPtr<ILimit> limit = firstLimit(standard.get());
        EXPECT_TRUE(limit);
        if (limit) {
            // The limit is passed as text, and an empty text sets none. That is why a standard
            // added with "" does not fail for any reading.
            EXPECT_EQ(limit->Initialize(Bstr(CVORNMeasurement::NoLimitKey).get(), Bstr(u"Ohm").get(),
                                        Bstr(high).get(), Bstr(u"").get()),
                      S_OK);
        }
        return standard;
    }

    // The answer is null when nothing fails, not an empty collection.
    ComPtr<IStandardCollection> failedFor(double value, IStandardCollection* selected)
    {
        ComPtr<IStandardCollection> failed;
        // The measurement is a temporary that lives until the end of the full expression, so the
        // interface pointer taken from it stays good for the whole call.
        EXPECT_EQ(m_limits->FindFailedStandards(reading(value)->interface<IMeasurement>(), selected, failed.put()),
                  S_OK);
        return failed;
    }

    // Null until the first standard has been created.
    ComPtr<IStandardCollection> standards() const
    {
        ComPtr<IStandardCollection> collection;
        EXPECT_EQ(m_limits->get_Standards(collection.put()), S_OK);
        return collection;
    }

    // Takes the limit data as an argument so that copies and loaded objects can be compared with
    // the fixture's own. The text is "(null)" when Save leaves no element, as it does without
    // standards.
    std::string saved(CVORNLimitData& limits)
    {
        ComPtr<IXmlElement> element;
        EXPECT_EQ(limits.Save(m_xml.document(), element.put()), S_OK);
        return m_xml.text(element.get());
    }

    ComPtr<FakeElement> m_owner = FakeElement::test(610);
    ComPtr<CVORNLimitData> m_limits = make<CVORNLimitData>();
    XmlFixture m_xml;
};

TEST_F(LimitDataTest, ANewLimitDataHoldsNothingSavesNothingAndPrintsNothing)
{
    // This one has no owner. standards() and failedFor ask the fixture's limit data instead, which
    // is just as new but has one.
    ComPtr<CVORNLimitData> limits = make<CVORNLimitData>();
    EXPECT_EQ(standards(), nullptr);
    EXPECT_EQ(saved(*limits), "(null)");
    ComPtr<RecordingReport> report = make<RecordingReport>();
    // One standard is selected, so an empty report comes from the limit data having none of its
    // own and not from an empty selection.
    ComPtr<SelectingSetup> setup = make<SelectingSetup>(selection({u"A"}));
    EXPECT_EQ(limits->PrintReport(report.get(), setup.get()), S_OK);
    EXPECT_TRUE(report->calls().empty());
    EXPECT_EQ(failedFor(100, selection({u"A"}).get()), nullptr);

    VARIANT_BOOL hasDialog = VARIANT_FALSE;
    EXPECT_EQ(limits->get_HasDialog(&hasDialog), S_OK);
    EXPECT_EQ(hasDialog, VARIANT_TRUE);
    // Starts with a text, so the empty answer must have been written by the getter.
    Bstr description(u"x");
    EXPECT_EQ(limits->get_Description(description.put()), S_OK);
    EXPECT_EQ(description.toUtf8(), "");
    TextArgument ignored(u"ignored");
    // The setter answers S_OK, yet the text is dropped: the description reads empty again below.
    EXPECT_EQ(limits->put_Description(ignored.get()), S_OK);
    EXPECT_EQ(limits->get_Description(description.put()), S_OK);
    EXPECT_EQ(description.toUtf8(), "");
    ComPtr<ITestElement> owner;
    EXPECT_EQ(limits->get_Owner(owner.put()), S_OK);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(LimitDataTest, OwnerIsTheOwningElement)
{
    ComPtr<ITestElement> owner;
    EXPECT_EQ(m_limits->get_Owner(owner.put()), S_OK);
    // SetOwner was given the IRecordOwner interface, while get_Owner answers the ITestElement
    // interface of the same object.
    EXPECT_EQ(owner.get(), m_owner->element());
}

TEST_F(LimitDataTest, CreateStandardNamesItAndGivesItOneEntryInTheOwnersUnit)
{
    TextArgument alpha(u"EN 1");
    TextArgument complete(u"First standard");
    ComPtr<IStandard> standard;
    ASSERT_EQ(m_limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    ASSERT_TRUE(standard);
    EXPECT_EQ(nameOf(standard.get()), "EN 1");
    Bstr completeName;
    EXPECT_EQ(standard->get_CompleteName(completeName.put()), S_OK);
    EXPECT_EQ(completeName.toUtf8(), "First standard");
    EXPECT_EQ(namesOf(standards().get()), std::vector<std::string>{"EN 1"});

    XmlFixture xml;
    ComPtr<IXmlElement> element;
    ASSERT_EQ(m_limits->Save(xml.document(), element.put()), S_OK);
    const std::string stored = xml.text(element.get());
    EXPECT_NE(stored.find(R"(Key="NO LIMIT KEY")"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"(Unit="Ohm")"), std::string::npos) << stored;
    // Named with the flag word 1; the entry sets neither limit.
    EXPECT_EQ(stored, R"(<ExpectedResult><Standard AlphaName="EN 1" CompleteName="First standard" Flags="1">)"
                      R"(<Limit Key="NO LIMIT KEY" Unit="Ohm" /></Standard></ExpectedResult>)");

    // A second standard goes to the end, so the collection keeps the order of creation.
    addStandard(u"EN 2", u"");
    EXPECT_EQ(namesOf(standards().get()), (std::vector<std::string>{"EN 1", "EN 2"}));
}

TEST_F(LimitDataTest, CreateStandardWithoutOwnerGivesAnEmptyUnit)
{
    // With no owner there is no unit to ask for. The standard is still created, and its entry
    // still gets the key.
    m_limits->SetOwner(nullptr);
    TextArgument alpha(u"EN 1");
    TextArgument complete(u"First standard");
    ComPtr<IStandard> standard;
    ASSERT_EQ(m_limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    ASSERT_TRUE(standard);
    XmlFixture xml;
    ComPtr<IXmlElement> element;
    ASSERT_EQ(m_limits->Save(xml.document(), element.put()), S_OK);
    const std::string stored = xml.text(element.get());
    // Checks only that the unit is not "Ohm", and so leaves open whether an empty unit is written
    // or left out.
    EXPECT_EQ(stored.find(R"(Unit="Ohm")"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"(Key="NO LIMIT KEY")"), std::string::npos) << stored;
}

TEST_F(LimitDataTest, FailedStandardsAreTheOwnOnesThatFailInTheOrderOfTheSelection)
{
    addStandard(u"A", u"10");
    addStandard(u"B", u"5");
    addStandard(u"C", u"100");
    addStandard(u"D", u"");
    // The order differs from that of creation, so the results show which of the two is kept. X has
    // no counterpart among the test's standards and D has no limit, so neither can turn up as
    // failed.
    ComPtr<IStandardCollection> selected = selection({u"C", u"X", u"B", u"D", u"A"});

    // The limits are A 10, B 5 and C 100. A reading of 20 is above B and A, and they come out in
    // that order because B is selected before A. 7 is above B alone. 5 equals B's limit and
    // passes, so a reading fails only above the limit. -1 passes because no low limit is set.
    const struct {
        double value;
        std::vector<std::string> failed;
    } cases[] = {
        {200, {"C", "B", "A"}}, {20, {"B", "A"}}, {7, {"B"}}, {5, {}}, {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ComPtr<IStandardCollection> failed = failedFor(c.value, selected.get());
        // Without a failed standard the pointer itself is null, so callers can test it directly.
        EXPECT_EQ(static_cast<bool>(failed), !c.failed.empty());
        EXPECT_EQ(namesOf(failed.get()), c.failed);
        // The measurement judges itself against the same limit data and selection, and must agree
        // with the collection found above.
        EXPECT_EQ(reading(c.value)->FailsLimits(m_limits->interface<ILimitData>(), selected.get()), !c.failed.empty());
    }
}

TEST_F(LimitDataTest, AFailedStandardIsTheTestsOwnObject)
{
    ComPtr<IStandard> own = addStandard(u"A", u"1");
    ComPtr<IStandardCollection> failed = failedFor(2, selection({u"A"}).get());
    ASSERT_TRUE(failed);
    ComPtr<IStandard> first;
    EXPECT_EQ(failed->Find(1, nullptr, nullptr, first.put()), S_OK);
    // The same object, not one with equal names: the selection holds a separate standard "A", and
    // the answer must lead to the test's own.
    EXPECT_EQ(first.get(), own.get());
}

TEST_F(LimitDataTest, ASelectedStandardIsTheTestsOnlyWhenBothNamesMatch)
{
    addStandard(u"A", u"1");
    ComPtr<IStandardCollection> selected = createHostObject<IStandardCollection>(CLSID_StandardCollection);
    ASSERT_TRUE(selected);
    // The short name matches and the title does not; the next one has the title right but a small
    // "a", so letter case counts.
    ASSERT_EQ(selected->Add(hostStandard(u"A", u"Another title").get()), S_OK);
    ASSERT_EQ(selected->Add(hostStandard(u"a", completeNameOf(u"A")).get()), S_OK);
    // 2 is above the limit of 1, so a match on either selected standard would show up here as a
    // failure.
    EXPECT_EQ(failedFor(2, selected.get()), nullptr);
    EXPECT_FALSE(reading(2)->FailsLimits(m_limits->interface<ILimitData>(), selected.get()));
}

TEST_F(LimitDataTest, WithoutSelectionOrMeasurementNothingFails)
{
    addStandard(u"A", u"1");
    EXPECT_EQ(failedFor(2, nullptr), nullptr);
    ComPtr<IStandardCollection> failed;
    // A missing measurement is not an error: the call answers S_OK and a null collection, as it
    // does without a selection.
    EXPECT_EQ(m_limits->FindFailedStandards(nullptr, selection({u"A"}).get(), failed.put()), S_OK);
    EXPECT_EQ(failed, nullptr);
}

TEST_F(LimitDataTest, AReadingBeyondTheSingleRangeFailsAHighLimit)
{
    addStandard(u"A", u"1000");
    // 1e300 is far beyond the largest single, about 3.4e38. It must still count as above 1000, so
    // the comparison cannot depend on the reading fitting into a single.
    EXPECT_TRUE(failedFor(1e300, selection({u"A"}).get()));
    EXPECT_EQ(failedFor(-1e300, selection({u"A"}).get()), nullptr);
}

TEST_F(LimitDataTest, SaveRenamesTheCollectionAndLoadReadsItBack)
{
    addStandard(u"A", u"10");
    // A limit text without a leading zero. The stored forms are compared before and after loading,
    // so it must survive the round trip.
    addStandard(u"B", u".3");
    const std::string stored = saved(*m_limits);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(stored.rfind("<ExpectedResult>", 0), 0u) << stored;

    ComPtr<CVORNLimitData> loaded = make<CVORNLimitData>();
    ASSERT_EQ(loaded->Load(XmlFixture::parse(stored).get(), nullptr), S_OK);
    EXPECT_EQ(saved(*loaded), stored);
    ComPtr<IStandardCollection> collection;
    EXPECT_EQ(loaded->get_Standards(collection.put()), S_OK);
    EXPECT_EQ(namesOf(collection.get()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(LimitDataTest, LoadAcceptsAnyNameAndAnEmptyCollectionLeavesNoStandards)
{
    addStandard(u"A", u"10");
    const std::string stored = saved(*m_limits);
    std::string foreign = stored;
    // The start and end tags are renamed separately; the inside of the element stays as saved.
    foreign.replace(0, std::string("<ExpectedResult").size(), "<Limits");
    foreign.replace(foreign.rfind("</ExpectedResult>"), std::string("</ExpectedResult>").size(), "</Limits>");

    ComPtr<CVORNLimitData> loaded = make<CVORNLimitData>();
    ASSERT_EQ(loaded->Load(XmlFixture::parse(foreign).get(), nullptr), S_OK);
    // The foreign name is not kept: saving writes the usual one again.
    EXPECT_EQ(saved(*loaded), stored);

    // The object still holds "A" from the load above, so loading a collection without standards
    // must also drop what was there. An unknown child element does not count as a standard.
    for (const char* empty : {"<ExpectedResult/>", "<ExpectedResult><Other/></ExpectedResult>"}) {
        SCOPED_TRACE(empty);
        ASSERT_EQ(loaded->Load(XmlFixture::parse(empty).get(), nullptr), S_OK);
        ComPtr<IStandardCollection> collection;
        EXPECT_EQ(loaded->get_Standards(collection.put()), S_OK);
        EXPECT_EQ(collection, nullptr);
        EXPECT_EQ(saved(*loaded), "(null)");
    }
}

TEST_F(LimitDataTest, AFailingLoadPassesTheFailureOnAndKeepsTheStandards)
{
    addStandard(u"A", u"10");
    // Without an element Load fails, and it must do so before it gives up the standards it holds.
    EXPECT_TRUE(FAILED(m_limits->Load(nullptr, nullptr)));
    EXPECT_EQ(namesOf(standards().get()), std::vector<std::string>{"A"});
}

TEST_F(LimitDataTest, CloneCopiesTheStandardsIndependentlyWithoutOwner)
{
    addStandard(u"A", u"10");
    ComPtr<ILimitData> cloned;
    ASSERT_EQ(m_limits->Clone(cloned.put()), S_OK);
    // Gets from the interface to the class behind it, which the copy needs for OwnerLink and for
    // fresh standards through CreateStandard.
    ComPtr<CVORNLimitData> copy = query_class<CVORNLimitData>(cloned.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->OwnerLink(), nullptr);
    ComPtr<ITestElement> owner;
    EXPECT_EQ(copy->get_Owner(owner.put()), S_OK);
    EXPECT_EQ(owner, nullptr);
    const std::string original = saved(*m_limits);
    EXPECT_EQ(saved(*copy), original);

    ComPtr<IStandardCollection> copied;
    ASSERT_EQ(copy->get_Standards(copied.put()), S_OK);
    // Two separate collections; a shared one would let a change to the copy reach the original.
    EXPECT_NE(copied.get(), standards().get());
    TextArgument alpha(u"B");
    TextArgument complete(u"B");
    ComPtr<IStandard> added;
    EXPECT_EQ(copy->CreateStandard(alpha.get(), complete.get(), added.put()), S_OK);
    // The standard went into the copy, and the original still saves exactly what it saved before.
    EXPECT_EQ(saved(*m_limits), original);
    // This collection was fetched before "B" was created and shows it all the same, so
    // get_Standards hands out the live collection and not a snapshot.
    EXPECT_EQ(namesOf(copied.get()), (std::vector<std::string>{"A", "B"}));

    // A limit data without standards can be cloned too, and its copy again answers null instead of
    // an empty collection.
    ComPtr<CVORNLimitData> empty = make<CVORNLimitData>();
    ASSERT_EQ(empty->Clone(cloned.put()), S_OK);
    ComPtr<IStandardCollection> none;
    EXPECT_EQ(cloned->get_Standards(none.put()), S_OK);
    EXPECT_EQ(none, nullptr);
}

TEST_F(LimitDataTest, PrintReportHasTheStandardsPrintTheSelectedOnesUnderTheLimitsCaption)
{
    addStandard(u"A", u"10");
    addStandard(u"B", u"20");
    // Both standards exist but only "B" is selected, so a printed "A" would mean the selection was
    // ignored.
    ComPtr<SelectingSetup> setup = make<SelectingSetup>(selection({u"B"}));
    ComPtr<RecordingReport> report = make<RecordingReport>();
    EXPECT_EQ(m_limits->PrintReport(report.get(), setup.get()), S_OK);
    std::string tables;
    // Keeps just the recorded calls that start with AddTable, so a name in some other call cannot
    // satisfy the checks below. They are joined because it does not matter which table holds the
    // text.
    for (const std::string& call : report->calls())
        if (call.rfind("AddTable ", 0) == 0) tables += call + "\n";
    // The caption is RTF, with \i for italic and \b for bold; the backslashes are doubled for the
    // C++ string.
    EXPECT_NE(tables.find("{\\i\\b VORN Test Limits}"), std::string::npos) << tables;
    // The name and its high limit of 20 must stand in neighbouring cells, which ties the limit to
    // the right standard.
    EXPECT_NE(tables.find("|      B|20|"), std::string::npos) << tables;
    EXPECT_EQ(tables.find("|      A|"), std::string::npos) << tables;
}

} // namespace
