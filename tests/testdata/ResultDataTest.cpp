// The result data: a new result, the service record and its value texts for every filter of a
// test and of a sequence, resetting whole trees, the stored form, loading and the report table.
#include "FakeElement.h"
#include "RecordingReport.h"
#include "TextArgument.h"
#include "XmlFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ServiceRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Filter = CVORNTestConfiguration::ValueFilterCode;

// The default unit "V" comes back as <Unit>V</Unit> in the stored form and as the unit cell of the
// report row.
ComPtr<CVORNMeasurement> measurementOf(double value, std::u16string_view unit = u"V")
{
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    measurement->AddValue(Variant(value), unit, u"", CVORNMeasurement::NoLimitKey);
    return measurement;
}

// A test whose result holds value with status passed and a built service record.
ComPtr<FakeElement> testWithValue(double value, LONG filter = Filter::AllValues)
{
    // The steps run in a fixed order: the filter, measurement and status must be in place before
    // BuildServiceRecord, which takes its letter and values from them. With status still 0 no
    // record would be built at all.
    ComPtr<FakeElement> test = FakeElement::test();
    test->configuration().SetValueFilter(filter);
    // The new measurement is held only by a temporary that ends with this statement, so the result
    // has to keep its own reference for the later steps.
    test->result().SetMeasurement(measurementOf(value)->interface<IMeasurement>());
    test->result().SetStatus(CVORNResultData::Passed);
    test->result().BuildServiceRecord(test->element());
    return test;
}

// A test whose service record text is empty: not applicable.
ComPtr<FakeElement> testWithEmptyText()
{
    // Not applicable still builds a record, with letter "NA" and no values. A sequence above it
    // therefore finds a record but adds an empty entry to its list.
    ComPtr<FakeElement> test = FakeElement::test();
    test->result().SetStatus(CVORNResultData::NotApplicable);
    test->result().BuildServiceRecord(test->element());
    return test;
}

// Goes from the interface to the implementing class, because the tests read letter(), values() and
// printEnabled() there. Tests that cannot rely on a record assert the returned pointer before
// using it.
ComPtr<workbench::ServiceRecord> recordOf(const CVORNResultData& result)
{
    return query_class<workbench::ServiceRecord>(result.ServiceRecord());
}

// Reads the record through its interface and dereferences it unchecked, so the result must already
// have a record. The text lacks the leading slash of the values: "/7" reads as "7".
std::string recordText(const CVORNResultData& result)
{
    Bstr text;
    EXPECT_EQ(result.ServiceRecord()->get_Text(text.put()), S_OK);
    return text.toUtf8();
}

// The filter stays set on the element after the call, so a later call replaces it. The text is
// worked out afresh from the current state, and the element itself needs no built service record;
// the children of a sequence do.
std::string valuesFor(FakeElement& element, LONG filter)
{
    element.configuration().SetValueFilter(filter);
    return automation::toUtf8(element.result().ServiceRecordValues(element.element()));
}

// The element is returned by Save without being put into the document, and its text is taken while
// the fixture that created it still exists.
std::string saved(CVORNResultData& result)
{
    XmlFixture xml;
    ComPtr<IXmlElement> element;
    EXPECT_EQ(result.Save(xml.document(), element.put()), S_OK);
    return xml.text(element.get());
}

TEST(ResultDataTest, ANewResultIsNotRunWithoutMeasurementRecordOrComment)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    IResultData* data = result->interface<IResultData>();
    // Starts at a value no getter is expected to return, so that a 0 read below must have been
    // written by the call. hasDialog starts at the opposite of its expected value for the same
    // reason.
    LONG number = -1;
    EXPECT_EQ(data->get_Status(&number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(data->get_MeasurementCount(&number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(data->get_MTIID(&number), S_OK);
    EXPECT_EQ(number, 0);
    VARIANT_BOOL hasDialog = VARIANT_TRUE;
    EXPECT_EQ(data->get_HasDialog(&hasDialog), S_OK);
    EXPECT_EQ(hasDialog, VARIANT_FALSE);
    ComPtr<IServiceRecord> record;
    EXPECT_EQ(data->get_ServiceRecord(record.put()), S_OK);
    EXPECT_EQ(record, nullptr);
    ComPtr<IMeasurement> measurement;
    // A measurement that is not there is no error: the call succeeds and hands back null.
    EXPECT_EQ(data->get_Measurement(*Variant(u"::").get(), measurement.put()), S_OK);
    EXPECT_EQ(measurement, nullptr);
    // Status is written even when it is 0, while the MTI attribute, the record, the comment and
    // the measurement are left out.
    EXPECT_EQ(saved(*result), "<ResultItem><Status>0</Status></ResultItem>");
}

// There is no separate switch for the dialog: putting a non-empty comment is enough to turn
// HasDialog from false to true.
TEST(ResultDataTest, TheCommentDecidesTheDialog)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    TextArgument comment(u"checked by hand");
    EXPECT_EQ(result->put_Comment(comment.get()), S_OK);
    VARIANT_BOOL hasDialog = VARIANT_FALSE;
    EXPECT_EQ(result->get_HasDialog(&hasDialog), S_OK);
    EXPECT_EQ(hasDialog, VARIANT_TRUE);
    Bstr read;
    EXPECT_EQ(result->get_Comment(read.put()), S_OK);
    EXPECT_EQ(read.toUtf8(), "checked by hand");
}

TEST(ResultDataTest, TheMeasurementAnswersEveryKey)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    ComPtr<CVORNMeasurement> measurement = measurementOf(1.0);
    result->SetMeasurement(measurement->interface<IMeasurement>());
    // The keys differ in type as well as in value, among them an empty and a missing one. A result
    // holds at most one measurement, so the key selects nothing and each of them must lead to the
    // same object.
    for (const Variant& key : {Variant(u"::"), Variant(u"other"), Variant(std::int32_t{5}), Variant(), Variant::missing()}) {
        SCOPED_TRACE(key.vt());
        ComPtr<IMeasurement> found;
        EXPECT_EQ(result->get_Measurement(*key.get(), found.put()), S_OK);
        EXPECT_EQ(found.get(), measurement->interface<IMeasurement>());
    }
    LONG count = 0;
    EXPECT_EQ(result->get_MeasurementCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

// One status with what it must produce: whether a record is built and, if so, its letter and
// values. The two texts are not looked at when built is false.
struct RecordCase {
    LONG status;
    bool built;
    const char* letter;
    const char* values;
};

// Not run (0) and aborted (4) give no record. Not applicable (3) gives one but hides the measured
// 12.5. A status outside the known ones, here 7, still gives a record with the values but an empty
// letter.
constexpr RecordCase record_cases[] = {
    {0, false, "", ""},  {4, false, "", ""},      {1, true, "P", "/ 12.5"},
    {2, true, "F", "/ 12.5"}, {3, true, "NA", ""}, {7, true, "", "/ 12.5"},
};

TEST(ResultDataTest, TheServiceRecordFollowsTheStatus)
{
    for (const RecordCase& c : record_cases) {
        SCOPED_TRACE(c.status);
        ComPtr<FakeElement> test = FakeElement::test();
        test->configuration().SetValueFilter(Filter::AllValues);
        test->result().SetMeasurement(measurementOf(12.5)->interface<IMeasurement>());
        test->result().SetStatus(c.status);
        test->result().BuildServiceRecord(test->element());
        // An assertion rather than an expectation, because the lines below use the record and must
        // not run when its presence is not as expected.
        ASSERT_EQ(test->result().ServiceRecord() != nullptr, c.built);
        if (!c.built) continue;
        ComPtr<workbench::ServiceRecord> record = recordOf(test->result());
        ASSERT_TRUE(record);
        EXPECT_EQ(automation::toUtf8(record->letter()), c.letter);
        EXPECT_EQ(automation::toUtf8(record->values()), c.values);
    }
}

TEST(ResultDataTest, TheServiceRecordTakesTheElementsFilter)
{
    ComPtr<FakeElement> test = FakeElement::test();
    // The false given to the filter must arrive as printEnabled() of the record. A record built
    // for an element without such a filter is stored with Print="True", so the value can only come
    // from here.
    ComPtr<workbench::ElementFilter> filter = make<workbench::ElementFilter>(false);
    test->setFilter(filter->interface<IElementFilter>());
    test->result().SetStatus(CVORNResultData::Passed);
    test->result().BuildServiceRecord(test->element());
    ASSERT_TRUE(recordOf(test->result()));
    EXPECT_FALSE(recordOf(test->result())->printEnabled());
}

TEST(ResultDataTest, ANewRecordReplacesTheOldOne)
{
    ComPtr<FakeElement> test = testWithValue(3);
    // Holding a reference keeps the old record alive, so the new one cannot be given the same
    // address and comparing the pointers is meaningful.
    ComPtr<IServiceRecord> first(test->result().ServiceRecord());
    test->result().BuildServiceRecord(test->element());
    EXPECT_NE(test->result().ServiceRecord(), first.get());
    // Building for a status that has no record must also remove the record left from the earlier
    // status, not just skip the work.
    test->result().SetStatus(CVORNResultData::Aborted);
    test->result().BuildServiceRecord(test->element());
    EXPECT_EQ(test->result().ServiceRecord(), nullptr);
}

// One filter and one measured value with the exact value text of a single test, slash and spacing
// included.
struct TestValuesCase {
    LONG filter;
    double value;
    const char* values;
};

// With all values a number that is not negative has a space where the sign would stand: 12.5 gives
// "/ 12.5" but -3 gives "/-3". The other filters leave the space out. The zero before the decimal
// point is dropped, so 0.35 reads ".35". An unset filter shows the value as maximum and minimum
// do, and the unknown filter 9 shows nothing.
constexpr TestValuesCase test_values_cases[] = {
    {Filter::FilterUnset, 12.5, "/12.5"}, {Filter::NoValues, 12.5, ""},       {Filter::AllValues, 12.5, "/ 12.5"},
    {Filter::MaximumValue, 12.5, "/12.5"}, {Filter::MinimumValue, 12.5, "/12.5"}, {Filter::AllValues, -3, "/-3"},
    {Filter::AllValues, 0.35, "/ .35"},    {Filter::MaximumValue, -0.5, "/-.5"},  {Filter::AllValues, 0, "/ 0"},
    {9, 12.5, ""},
};

TEST(ResultDataTest, TheValueTextOfATestFollowsItsFilter)
{
    for (const TestValuesCase& c : test_values_cases) {
        SCOPED_TRACE(std::to_string(c.filter) + " / " + std::to_string(c.value));
        ComPtr<FakeElement> test = testWithValue(c.value);
        EXPECT_EQ(valuesFor(*test, c.filter), c.values);
    }
}

TEST(ResultDataTest, ATestWithoutMeasurementOrNotApplicableHasNoValues)
{
    for (LONG filter : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(filter);
        ComPtr<FakeElement> test = FakeElement::test();
        test->result().SetStatus(CVORNResultData::Passed);
        EXPECT_EQ(valuesFor(*test, filter), "");
        ComPtr<FakeElement> notApplicable = testWithValue(5);
        // Only the status changes here; the measurement 5 and the record built for "passed" are
        // still there. The empty text shows that the values follow the current status and not the
        // earlier record.
        notApplicable->result().SetStatus(CVORNResultData::NotApplicable);
        EXPECT_EQ(valuesFor(*notApplicable, filter), "");
    }
}

// The values of the children in order, with the text expected of their sequence for all values,
// for the maximum and for the minimum.
struct SequenceCase {
    const char* name;
    std::vector<double> children; // NaN: a child whose service-record text is empty
    const char* all;
    const char* maximum;
    const char* minimum;
};

// Marks a child without a value, since each ordinary number, 0 included, is a possible reading.
// NaN does not equal itself, so it has to be recognised with std::isnan and not with ==.
constexpr double empty_text = std::numeric_limits<double>::quiet_NaN();

// Each child adds a slash and its record's text, so an empty child leaves a bare slash. For
// maximum and minimum it counts as 0 once there are several children: -3, empty, -5 has the
// maximum 0 and the minimum -5. A single empty child gives no text instead of "/0".
const SequenceCase sequence_cases[] = {
    {"three children", {3, 7, 5}, "/3/7/5", "/7", "/3"},
    {"one child", {12.5}, "/12.5", "/12.5", "/12.5"},
    {"negative and fractions", {-0.5, -2, 0.25}, "/-.5/-2/.25", "/.25", "/-2"},
    {"no children", {}, "", "", ""},
    {"one empty child", {empty_text}, "/", "", ""},
    {"empty first child counts 0", {empty_text, 7}, "//7", "/7", "/0"},
    {"empty last child counts 0", {7, empty_text}, "/7/", "/7", "/0"},
    {"empty child among negatives counts 0", {-3, empty_text, -5}, "/-3//-5", "/0", "/-5"},
    {"two empty children", {empty_text, empty_text}, "//", "/0", "/0"},
};

TEST(ResultDataTest, TheValueTextOfASequenceCollectsItsChildrensRecords)
{
    for (const SequenceCase& c : sequence_cases) {
        SCOPED_TRACE(c.name);
        ComPtr<FakeElement> sequence = FakeElement::sequence();
        // Both helpers build the child's service record before it is added, as the sequence
        // collects from those records. The children use all values, yet the space of "/ 3" does
        // not reach the joined text, which begins "/3".
        for (double value : c.children) sequence->add(std::isnan(value) ? testWithEmptyText() : testWithValue(value));
        sequence->result().SetStatus(CVORNResultData::Passed);
        EXPECT_EQ(valuesFor(*sequence, Filter::AllValues), c.all);
        EXPECT_EQ(valuesFor(*sequence, Filter::MaximumValue), c.maximum);
        // For a sequence an unset filter means the maximum.
        EXPECT_EQ(valuesFor(*sequence, Filter::FilterUnset), c.maximum);
        EXPECT_EQ(valuesFor(*sequence, Filter::MinimumValue), c.minimum);
        EXPECT_EQ(valuesFor(*sequence, Filter::NoValues), "");
    }
}

// A child that was not run and one that has no result are treated like a child with an empty text.
// The list 4, nothing, nothing reads "/4//", and its minimum is 0 because the gaps count as 0.
TEST(ResultDataTest, AChildWithoutRecordOrResultAddsASlashAlone)
{
    ComPtr<FakeElement> sequence = FakeElement::sequence();
    sequence->add(testWithValue(4));
    sequence->add(FakeElement::test()); // not run: no service record
    ComPtr<FakeElement> withoutResult = FakeElement::test();
    withoutResult->removeResult();
    sequence->add(withoutResult);
    sequence->result().SetStatus(CVORNResultData::Failed);
    EXPECT_EQ(valuesFor(*sequence, Filter::AllValues), "/4//");
    EXPECT_EQ(valuesFor(*sequence, Filter::MinimumValue), "/0");
}

TEST(ResultDataTest, NestedSequencesFlattenIntoOneList)
{
    ComPtr<FakeElement> inner = FakeElement::sequence(700);
    inner->add(testWithValue(2));
    inner->add(testWithValue(9));
    // The inner filter decides what the outer sequence can see. With the maximum here only the 9
    // would be passed on and the 2 would be lost.
    inner->configuration().SetValueFilter(Filter::AllValues);
    inner->result().SetStatus(CVORNResultData::Passed);
    // The inner record must exist before the outer text is asked for. It holds "/2/9", which the
    // outer sequence joins after its own "/4" and then splits again to find the maximum 9.
    inner->result().BuildServiceRecord(inner->element());
    ComPtr<FakeElement> outer = FakeElement::sequence();
    outer->add(testWithValue(4));
    outer->add(inner);
    outer->result().SetStatus(CVORNResultData::Passed);
    EXPECT_EQ(valuesFor(*outer, Filter::AllValues), "/4/2/9");
    EXPECT_EQ(valuesFor(*outer, Filter::MaximumValue), "/9");
}

TEST(ResultDataTest, ASequenceBuildsItsRecordFromItsChildren)
{
    ComPtr<FakeElement> sequence = FakeElement::sequence();
    sequence->add(testWithValue(3));
    sequence->add(testWithValue(7));
    sequence->configuration().SetValueFilter(Filter::MaximumValue);
    sequence->result().SetStatus(CVORNResultData::Failed);
    sequence->result().BuildServiceRecord(sequence->element());
    EXPECT_EQ(automation::toUtf8(recordOf(sequence->result())->letter()), "F");
    // The record's values for the maximum of 3 and 7 are "/7"; its text comes without the slash.
    // The letter follows the sequence's own status, here failed although both children passed.
    EXPECT_EQ(recordText(sequence->result()), "7");
}

TEST(ResultDataTest, ResetResultsClearsAndMarksTheWholeTree)
{
    // The tree is outer with first and inner, and inner with deep. The reset therefore has to go
    // down two levels to reach deep.
    ComPtr<FakeElement> inner = FakeElement::sequence(700);
    ComPtr<FakeElement> deep = testWithValue(2);
    inner->add(deep);
    ComPtr<FakeElement> outer = FakeElement::sequence();
    ComPtr<FakeElement> first = testWithValue(4);
    outer->add(first);
    outer->add(inner);
    outer->result().SetMeasurement(measurementOf(4)->interface<IMeasurement>());
    outer->result().SetStatus(CVORNResultData::Failed);
    // Plain pointers are enough, because the ComPtr variables above keep the four elements alive
    // to the end of the test.
    const std::vector<FakeElement*> all = {outer.get(), first.get(), inner.get(), deep.get()};

    outer->result().ResetResults(outer->element(), CVORNResultData::NotRun);
    for (FakeElement* element : all) {
        EXPECT_EQ(element->result().Status(), 0);
        EXPECT_EQ(element->result().Measurement(), nullptr);
        EXPECT_EQ(element->result().ServiceRecord(), nullptr);
    }

    // The second reset starts from cleared results and still has to build a record at each level,
    // as not applicable is a status with a record.
    outer->result().ResetResults(outer->element(), CVORNResultData::NotApplicable);
    for (FakeElement* element : all) {
        EXPECT_EQ(element->result().Status(), 3);
        ASSERT_TRUE(recordOf(element->result()));
        EXPECT_EQ(automation::toUtf8(recordOf(element->result())->letter()), "NA");
        EXPECT_EQ(automation::toUtf8(recordOf(element->result())->values()), "");
    }
}

// The child without a result stands first on purpose: it must not end the walk before the sibling
// after it has been reset.
TEST(ResultDataTest, ResetResultsPassesOverChildrenWithoutResult)
{
    ComPtr<FakeElement> sequence = FakeElement::sequence();
    ComPtr<FakeElement> withoutResult = FakeElement::test();
    withoutResult->removeResult();
    ComPtr<FakeElement> other = testWithValue(1);
    sequence->add(withoutResult);
    sequence->add(other);
    sequence->result().ResetResults(sequence->element(), CVORNResultData::Aborted);
    EXPECT_EQ(other->result().Status(), 4);
    EXPECT_EQ(other->result().Measurement(), nullptr);
}

TEST(ResultDataTest, SaveWritesEachPartOnlyWhenThereIsOne)
{
    ComPtr<FakeElement> test = testWithValue(12.5);
    CVORNResultData& result = test->result();
    result.SetStatus(CVORNResultData::Failed);
    result.SetMTIID(12);
    // The helper built the record while the status was passed. Without building it again the
    // stored letter would still be "P" beside Status 2.
    result.BuildServiceRecord(test->element());
    TextArgument comment(u"see <notes> & \"log\"");
    EXPECT_EQ(result.put_Comment(comment.get()), S_OK);
    EXPECT_EQ(saved(result),
              R"(<ResultItem MTI="12"><Status>2</Status>)"
              R"(<ServiceRecord Letter="F" Values="/ 12.5" Print="True" />)"
              R"(<Comment>see &lt;notes&gt; &amp; "log"</Comment>)"
              R"(<Measurement><Description /><Value>12.5</Value><Unit>V</Unit><Status>0</Status></Measurement>)"
              R"(</ResultItem>)");

    // Takes each optional part away again: identifier 0 drops the attribute, aborted drops the
    // record once it is rebuilt, and a null measurement and an empty comment drop their elements.
    // Status alone remains.
    result.SetMTIID(0);
    result.SetStatus(CVORNResultData::Aborted);
    result.BuildServiceRecord(test->element());
    result.SetMeasurement(nullptr);
    TextArgument none(u"");
    EXPECT_EQ(result.put_Comment(none.get()), S_OK);
    EXPECT_EQ(saved(result), "<ResultItem><Status>4</Status></ResultItem>");
}

// Load merges into the result and does not reset it first. Whatever the element lacks keeps its
// value, so a caller that wants a clean result has to start with a new one.
TEST(ResultDataTest, LoadReadsWhatTheElementCarriesAndKeepsTheRest)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetMTIID(5);
    result->SetStatus(1);
    // There is no Status element, so the 1 set before must survive, and the unknown element Other
    // is passed over.
    ASSERT_EQ(result->Load(XmlFixture::parse(R"(<ResultItem MTI="12"><Other/>)"
                                             R"(<ServiceRecord Letter="P" Values="/3/7" Print="False"/>)"
                                             R"(<Comment>note</Comment>)"
                                             R"(<Measurement Flags="O"><Value>7.25</Value><Unit>V</Unit></Measurement>)"
                                             R"(</ResultItem>)")
                                 .get(),
                             nullptr),
              S_OK);
    EXPECT_EQ(result->MTIID(), 12);
    EXPECT_EQ(result->Status(), 1);
    EXPECT_EQ(result->Comment(), u"note");
    ASSERT_TRUE(recordOf(*result));
    EXPECT_EQ(automation::toUtf8(recordOf(*result)->values()), "/3/7");
    EXPECT_FALSE(recordOf(*result)->printEnabled());
    ComPtr<CVORNMeasurement> measurement = query_class<CVORNMeasurement>(result->Measurement());
    ASSERT_TRUE(measurement);
    EXPECT_EQ(measurement->Value().real64(), 7.25);
    EXPECT_EQ(measurement->Flags(), u"O");

    // An empty MTI attribute counts as absent and leaves 12. Element names are matched by case, so
    // "comment" does not replace the Comment read before.
    ASSERT_EQ(result->Load(XmlFixture::parse(R"(<ResultItem MTI=""><Status>2</Status><comment>x</comment></ResultItem>)").get(),
                           nullptr),
              S_OK);
    EXPECT_EQ(result->MTIID(), 12);
    EXPECT_EQ(result->Status(), 2);
    EXPECT_EQ(result->Comment(), u"note");
    EXPECT_EQ(result->Measurement(), measurement->interface<IMeasurement>());
}

TEST(ResultDataTest, TheInstrumentIdentifierIsTheLeadingNumberRoundedHalvesToEven)
{
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Reading stops at the first
    // character that is not part of the number, and a text without one gives 0. 1E+20 does not fit
    // a LONG and leaves the 5 set before, which differs from the 0 of "abc".
    const struct {
        const char* mti;
        LONG id;
    } cases[] = {
        {"12", 12}, {"12.5", 12}, {"13.5", 14}, {" 7x", 7}, {"abc", 0}, {"-2", -2}, {"1E+20", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mti);
        ComPtr<CVORNResultData> result = make<CVORNResultData>();
        result->SetMTIID(5);
        ASSERT_EQ(result->Load(XmlFixture::parse(std::string(R"(<ResultItem MTI=")") + c.mti + R"("/>)").get(), nullptr),
                  S_OK);
        EXPECT_EQ(result->MTIID(), c.id);
    }
}

// The width is asked for before the measurement is looked at, and without one no table is begun,
// whatever the status.
TEST(ResultDataTest, AResultWithoutMeasurementAsksOnlyTheWidth)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetStatus(CVORNResultData::NotApplicable);
    ComPtr<RecordingReport> report = make<RecordingReport>();
    EXPECT_EQ(result->PrintReport(report.get(), nullptr), S_OK);
    EXPECT_EQ(report->calls(), std::vector<std::string>{"Width 10"});
}

TEST(ResultDataTest, PrintReportAddsTheResultTableWithTheMeasurementsRow)
{
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    // AddValue takes no description, so it is loaded from XML first and the value added
    // afterwards. Of "20999::Mains" only the part behind the colons is printed.
    ASSERT_EQ(measurement->Load(XmlFixture::parse("<Measurement><Description>20999::Mains</Description></Measurement>").get(),
                                nullptr),
              S_OK);
    measurement->AddValue(Variant(12.5), u"V", u"", CVORNMeasurement::NoLimitKey);
    result->SetMeasurement(measurement->interface<IMeasurement>());
    ComPtr<RecordingReport> report = make<RecordingReport>(9760);
    EXPECT_EQ(result->PrintReport(report.get(), nullptr), S_OK);
    // The seven column widths add up to the 9760 given to the report: 560 + 2240 + 4 × 1600 + 560.
    // The calls are compared in order, with the formatting set before the table is added.
    const std::vector<std::string> expected = {
        "Width 10",
        "TableFormat 7",
        "TableBorder 0",
        "TableSpacing 1",
        "AddTable <+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560; "
        "|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit}; |      Mains|12.5|V; 0 0 0",
    };
    EXPECT_EQ(report->calls(), expected);
}

} // namespace
