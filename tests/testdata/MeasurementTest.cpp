// The measurement record: its fixed answers, adding readings, judging them against the limits,
// its stored form, loading partial and foreign elements, and its report row.
#include "XmlFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Getter = HRESULT (STDMETHODCALLTYPE IMeasurement::*)(BSTR*);

// Takes the getter as a member pointer, so that a table of cases can run through several text
// properties with one loop.
std::string textOf(IMeasurement* measurement, Getter get)
{
    Bstr text;
    EXPECT_EQ((measurement->*get)(text.put()), S_OK);
    return text.toUtf8();
}

// Expects a double, so it suits only records that hold a value. Tests of an empty record call
// get_value themselves and look at the variant's type.
double valueOf(CVORNMeasurement& measurement)
{
    Variant value;
    EXPECT_EQ(measurement.get_value(value.put()), S_OK);
    EXPECT_EQ(value.vt(), VT_R8);
    return value.real64();
}

// The text is taken while the fixture that owns the document is still alive, so callers get a
// plain string and no element that could outlive it.
std::string saved(CVORNMeasurement& measurement)
{
    XmlFixture xml;
    ComPtr<IXmlElement> element;
    EXPECT_EQ(measurement.Save(xml.document(), element.put()), S_OK);
    return xml.text(element.get());
}

// Loads into a new record, so whatever the XML leaves out keeps its initial state. The parsed
// element is a temporary that lives until Load has returned.
ComPtr<CVORNMeasurement> loaded(const char* xml)
{
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    EXPECT_EQ(measurement->Load(XmlFixture::parse(xml).get(), nullptr), S_OK);
    return measurement;
}

TEST(MeasurementTest, ANewRecordGivesTheFixedAnswersAndEmptyValues)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    IMeasurement* measurement = record->interface<IMeasurement>();
    const struct {
        const char* name;
        Getter get;
        const char* text;
    } texts[] = {
        {"Key", &IMeasurement::get_Key, "::"},
        {"LimitKey", &IMeasurement::get_LimitKey, "NO LIMIT KEY"},
        {"ValueFormat", &IMeasurement::get_ValueFormat, "0"},
        {"ToolTipText", &IMeasurement::get_ToolTipText, ""},
        {"Description", &IMeasurement::get_Description, ""},
        {"Unit", &IMeasurement::get_Unit, ""},
        {"Flags", &IMeasurement::get_Flags, ""},
    };
    for (const auto& t : texts) EXPECT_EQ(textOf(measurement, t.get), t.text) << t.name;

    // No expected answer is -1, so a getter that leaves the number untouched fails the first
    // check.
    LONG number = -1;
    EXPECT_EQ(measurement->get_Status(&number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(measurement->get_ValueType(&number), S_OK);
    EXPECT_EQ(number, 2);
    // Starts with a number, so that the empty result below must come from the call and not from a
    // fresh variant.
    Variant value(1.0);
    EXPECT_EQ(measurement->get_value(value.put()), S_OK);
    EXPECT_TRUE(value.isEmpty());
    Variant preset(1.0);
    EXPECT_EQ(measurement->get_PresetValue(preset.put()), S_OK);
    EXPECT_TRUE(preset.isEmpty());
}

TEST(MeasurementTest, AddValueAddsToTheHeldValueAndTakesUnitAndFlagsButNotTheKey)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    record->AddValue(Variant(3.0), u"Ohm", u"O", u"OTHER KEY");
    EXPECT_EQ(valueOf(*record), 3.0);
    // An integer reading is added as a number and the sum stays a double: 3.0 + 4 = 7.0. The unit
    // is replaced without converting the held value, and empty flags replace the earlier "O".
    record->AddValue(Variant(std::int32_t{4}), u"V", u"", u"NO LIMIT KEY");
    EXPECT_EQ(valueOf(*record), 7.0);
    EXPECT_EQ(textOf(record->interface<IMeasurement>(), &IMeasurement::get_Unit), "V");
    EXPECT_EQ(textOf(record->interface<IMeasurement>(), &IMeasurement::get_Flags), "");
    EXPECT_EQ(textOf(record->interface<IMeasurement>(), &IMeasurement::get_LimitKey), "NO LIMIT KEY");
}

TEST(MeasurementTest, AValueThatIsNoNumberLeavesTheHeldValue)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    record->AddValue(Variant(2.5), u"V", u"", u"NO LIMIT KEY");
    // Only the value is protected from a text that is no number. Unit and flags of the same call
    // are still taken over, so the record now reads 2.5 with unit "A".
    record->AddValue(Variant(u"abc"), u"A", u"F", u"NO LIMIT KEY");
    EXPECT_EQ(valueOf(*record), 2.5);
    EXPECT_EQ(record->Unit(), u"A");
    EXPECT_EQ(record->Flags(), u"F");
}

TEST(MeasurementTest, AReadingBeyondTheRangeOfADoubleIsKeptFiniteAndReadsBack)
{
    // The third reading is the text of 1e400, far above the largest double of about 1.8e308. It
    // takes the path of a number that was sent as text.
    for (double reading : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           automation::leadingNumber("1" + std::string(400, '0'))}) {
        SCOPED_TRACE(reading);
        ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
        record->AddValue(Variant(reading), u"Ohm", u"", u"NO LIMIT KEY");
        const double kept = valueOf(*record);
        EXPECT_TRUE(std::isfinite(kept));
        EXPECT_EQ(kept, std::copysign(std::numeric_limits<double>::max(), reading));
        // Adding the largest double to itself would overflow to infinity, so the sum has to be
        // bounded as well as the single reading.
        record->AddValue(Variant(kept), u"Ohm", u"", u"NO LIMIT KEY");
        EXPECT_EQ(valueOf(*record), kept);

        XmlFixture xml;
        ComPtr<IXmlElement> element;
        ASSERT_EQ(record->Save(xml.document(), element.put()), S_OK);
        ComPtr<CVORNMeasurement> back = make<CVORNMeasurement>();
        ASSERT_EQ(back->Load(element.get(), nullptr), S_OK);
        // Compared exactly: the stored text must lead back to the same largest double and not to
        // infinity.
        EXPECT_EQ(valueOf(*back), kept);
    }
}

TEST(MeasurementTest, AStoredValueBeyondTheRangeOfADoubleLoadsFinite)
{
    ComPtr<CVORNMeasurement> record = loaded("<Measurement><Value>-1E+999</Value></Measurement>");
    EXPECT_EQ(valueOf(*record), -std::numeric_limits<double>::max());
}

TEST(MeasurementTest, SaveOfANewRecordWritesDescriptionValueAndStatus)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    // Description and Value are written even when empty and Status even when 0, while Flags and
    // Unit are left out.
    EXPECT_EQ(saved(*record), "<Measurement><Description /><Value /><Status>0</Status></Measurement>");
}

// One reading and status to save, with the complete XML expected. Comparing the whole text also
// fixes the order of the children: Description, Value, Unit, Status.
struct SaveCase {
    double value;
    const char* unit;
    const char* flags;
    LONG status;
    const char* stored;
};

// The stored form drops the zero before the point (0.35 gives ".35", -0.5 gives "-.5") and writes
// 1e15 with an exponent. Empty flags leave out the attribute and an empty unit its element.
constexpr SaveCase save_cases[] = {
    {12.5, "V", "O", 2,
     R"(<Measurement Flags="O"><Description>20999::Mains</Description><Value>12.5</Value><Unit>V</Unit><Status>2</Status></Measurement>)"},
    {0.35, "", "", 1,
     R"(<Measurement><Description>20999::Mains</Description><Value>.35</Value><Status>1</Status></Measurement>)"},
    {-0.5, "Ohm", "", 1,
     R"(<Measurement><Description>20999::Mains</Description><Value>-.5</Value><Unit>Ohm</Unit><Status>1</Status></Measurement>)"},
    {1e15, "", "", 0,
     R"(<Measurement><Description>20999::Mains</Description><Value>1E+15</Value><Status>0</Status></Measurement>)"},
};

TEST(MeasurementTest, SaveWritesFlagsAndUnitOnlyWhenSetAndTheValueInInvariantForm)
{
    for (const SaveCase& c : save_cases) {
        SCOPED_TRACE(c.value);
        // The description is brought in by loading. That leaves the record without a value, so the
        // reading added next is the value saved.
        ComPtr<CVORNMeasurement> record = loaded("<Measurement><Description>20999::Mains</Description></Measurement>");
        record->AddValue(Variant(c.value), automation::toUtf16(c.unit), automation::toUtf16(c.flags), u"NO LIMIT KEY");
        record->SetStatus(c.status);
        EXPECT_EQ(saved(*record), c.stored);
    }
}

TEST(MeasurementTest, SaveWithoutDocumentFails)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    ComPtr<IXmlElement> element;
    EXPECT_TRUE(FAILED(record->Save(nullptr, element.put())));
    // A failed Save must leave the out pointer null, so that a caller has nothing to release or
    // append.
    EXPECT_EQ(element, nullptr);
}

TEST(MeasurementTest, LoadReadsFlagsDescriptionLeadingNumberUnitAndStatus)
{
    // The attribute Extra and the child Other are unknown and must be passed over without failing
    // the load or changing a field.
    ComPtr<CVORNMeasurement> record = loaded(
        R"(<Measurement Flags="O" Extra="x"><Description>20999::Mains</Description><Other>9</Other>)"
        R"(<Value>12.5V</Value><Unit>Ohm</Unit><Status>2</Status></Measurement>)");
    EXPECT_EQ(record->Flags(), u"O");
    EXPECT_EQ(record->Description(), u"20999::Mains");
    EXPECT_EQ(valueOf(*record), 12.5);
    EXPECT_EQ(record->Unit(), u"Ohm");
    EXPECT_EQ(record->Status(), 2);
}

struct ValueCase {
    const char* stored;
    double value;
};

// Reading stops at the first character that cannot continue the number: "1,5" gives 1.0 because a
// comma is no decimal point, and leading blanks are skipped. "V12" does not begin with a number
// and gives 0.0, which is a value and not an empty one.
constexpr ValueCase value_cases[] = {
    {"<Value>12.5 Ohm</Value>", 12.5}, {"<Value>V12</Value>", 0.0},
    {"<Value>.35</Value>", 0.35},      {"<Value>-.5x</Value>", -0.5}, {"<Value>  7</Value>", 7.0},
    {"<Value>1,5</Value>", 1.0},       {R"(<Value Type="R8">2.25</Value>)", 2.25},
};

TEST(MeasurementTest, TheValueIsTheLeadingNumberOfItsText)
{
    for (const ValueCase& c : value_cases) {
        SCOPED_TRACE(c.stored);
        ComPtr<CVORNMeasurement> record = loaded((std::string("<Measurement>") + c.stored + "</Measurement>").c_str());
        EXPECT_EQ(valueOf(*record), c.value);
    }
}

// An empty text differs from a text without a number: "V12" loads as 0.0, but an empty Value must
// stay empty, or the record would show a reading of zero.
TEST(MeasurementTest, AValueStoredEmptyLoadsBackWithoutAValue)
{
    for (const char* stored : {"<Value></Value>", "<Value/>"}) {
        SCOPED_TRACE(stored);
        ComPtr<CVORNMeasurement> record = loaded((std::string("<Measurement>") + stored + "</Measurement>").c_str());
        Variant value;
        EXPECT_EQ(record->get_value(value.put()), S_OK);
        EXPECT_EQ(value.vt(), VT_EMPTY) << "a number the tester never gave";
    }
}

TEST(MeasurementTest, LoadKeepsWhatTheElementDoesNotCarryAndALaterChildWins)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    record->AddValue(Variant(4.0), u"V", u"O", u"NO LIMIT KEY");
    record->SetStatus(1);
    // Element names are matched with their case, so "status" is not Status and the status stays 1.
    // There is no Value child, so 4.0 remains, and the second Unit overwrites the first.
    ASSERT_EQ(record->Load(XmlFixture::parse("<Measurement><Unit>A</Unit><Unit>mA</Unit><status>2</status></Measurement>").get(),
                           nullptr),
              S_OK);
    EXPECT_EQ(record->Status(), 1);
    EXPECT_EQ(valueOf(*record), 4.0);
    EXPECT_EQ(record->Unit(), u"mA");
    EXPECT_EQ(record->Flags(), u""); // the attribute is always read: missing gives ""
}

// Unlike Value, where unreadable text becomes 0.0, an unreadable Status leaves the earlier one
// standing.
TEST(MeasurementTest, AStatusThatDoesNotReadKeepsTheStatus)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    record->SetStatus(2);
    ASSERT_EQ(record->Load(XmlFixture::parse("<Measurement><Status>abc</Status></Measurement>").get(), nullptr), S_OK);
    EXPECT_EQ(record->Status(), 2);
}

// A reading and its expected report row: cells are divided by "|" and the row ends with ";". The
// unit goes in unescaped, so "V|A;" yields "V|A;;". Unlike the stored form, the row keeps the
// leading zero, as in 0.4, and a computed 0.1234 * 1000 must still show as 123.4.
struct RowCase {
    double value;
    const char* unit;
    const char* row;
};

// The value with the digits the tester sent, as the result view shows it.
const RowCase row_cases[] = {
    {12.5, "V", "|      Mains|12.5|V;"},  {2.5, "V", "|      Mains|2.5|V;"},   {-2.5, "mA", "|      Mains|-2.5|mA;"},
    {0.4, "Ohm", "|      Mains|0.4|Ohm;"}, {1234567.0, "", "|      Mains|1234567|;"},
    {3.0, "V|A;", "|      Mains|3|V|A;;"},  {1.6, "MOhm", "|      Mains|1.6|MOhm;"}, {231.4, "V", "|      Mains|231.4|V;"},
    {0.1234 * 1000, "mOhm", "|      Mains|123.4|mOhm;"},
};

TEST(MeasurementTest, TheReportRowHoldsTheTranslatedDescriptionTheValueAsSentAndTheUnit)
{
    for (const RowCase& c : row_cases) {
        SCOPED_TRACE(c.value);
        ComPtr<CVORNMeasurement> record = loaded("<Measurement><Description>20999::Mains</Description></Measurement>");
        record->AddValue(Variant(c.value), automation::toUtf16(c.unit), u"", u"NO LIMIT KEY");
        // Without a report to translate it, the description "20999::Mains" is shown by the part
        // after "::".
        EXPECT_EQ(automation::toUtf8(record->ReportLine(nullptr)), c.row);
    }
}

TEST(MeasurementTest, TheReportRowOfARecordWithoutValueHasEmptyCells)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    // The six blanks before the description belong to the row itself and remain when the
    // description is empty.
    EXPECT_EQ(automation::toUtf8(record->ReportLine(nullptr)), "|      ||;");
}

TEST(MeasurementTest, WithoutLimitDataTheMeasurementPasses)
{
    ComPtr<CVORNMeasurement> record = make<CVORNMeasurement>();
    record->AddValue(Variant(1e6), u"Ohm", u"", u"NO LIMIT KEY");
    EXPECT_FALSE(record->FailsLimits(nullptr, nullptr));
    ComPtr<CVORNLimitData> limits = make<CVORNLimitData>();
    // Limit data without any standard has nothing to judge against and counts like no limit data
    // at all. The status stays 0, so judging a passing record does not mark it.
    EXPECT_FALSE(record->FailsLimits(limits->interface<ILimitData>(), nullptr));
    EXPECT_EQ(record->Status(), 0);
}

} // namespace
