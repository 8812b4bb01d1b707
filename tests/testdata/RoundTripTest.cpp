// A filled test's records stored together, read back into new records and stored again give the
// same bytes; their report tables reach the workbench's report builder without losing text.
#include "FakeElement.h"
#include "TextArgument.h"
#include "XmlFixture.h"

#include "platform/automation/Bstr.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "workbench/services/report/Report.h"
#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each member starts as a new, empty record. A test may fill these or put the records of a fake
// element in their place.
struct Records {
    ComPtr<CVORNTestConfiguration> configuration = make<CVORNTestConfiguration>();
    ComPtr<CVORNLimitData> limits = make<CVORNLimitData>();
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
};

// The three records of one test under one element, as a document text.
std::string stored(const Records& records)
{
    XmlFixture xml;
    ComPtr<IXmlElement> root;
    EXPECT_EQ(xml.document()->CreateElement(Bstr(u"Test").get(), root.put()), S_OK);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have three different types and could not stand in one list. Their order is the order of the
    // children in the stored text.
    for (auto save : {+[](const Records& r, IXmlDocument* d, IXmlElement** e) { return r.configuration->Save(d, e); },
                      +[](const Records& r, IXmlDocument* d, IXmlElement** e) { return r.limits->Save(d, e); },
                      +[](const Records& r, IXmlDocument* d, IXmlElement** e) { return r.result->Save(d, e); }}) {
        ComPtr<IXmlElement> child;
        EXPECT_EQ(save(records, xml.document(), child.put()), S_OK);
        EXPECT_TRUE(child);
        // The expectation above does not stop the function, which returns a value and so cannot
        // use ASSERT. This check keeps a null child from being used.
        if (child) {
            EXPECT_EQ(root->AppendChild(child.as<IXmlNode>().get()), S_OK);
        }
    }
    return xml.text(root.get());
}

// New records read from the children of a stored test.
Records loaded(const std::string& text)
{
    // The children are found by name, so this does not depend on the order in which stored()
    // writes them. Each record is new, and nothing of the first set can carry over into the second
    // text.
    Records records;
    ComPtr<IXmlElement> root = XmlFixture::parse(text);
    ComPtr<IXmlElement> child;
    EXPECT_EQ(root->SelectChild(Bstr(u"PlugInData").get(), 0, child.put()), S_OK);
    EXPECT_EQ(records.configuration->Load(child.get(), nullptr), S_OK);
    EXPECT_EQ(root->SelectChild(Bstr(u"ExpectedResult").get(), 0, child.put()), S_OK);
    EXPECT_EQ(records.limits->Load(child.get(), nullptr), S_OK);
    EXPECT_EQ(root->SelectChild(Bstr(u"ResultItem").get(), 0, child.put()), S_OK);
    EXPECT_EQ(records.result->Load(child.get(), nullptr), S_OK);
    return records;
}

TEST(RoundTripTest, SaveLoadSaveOfAFilledTestGivesTheSameBytes)
{
    ComPtr<FakeElement> test = FakeElement::test(1110);
    test->setUnits(u"Ohm");
    CVORNTestConfiguration& configuration = test->configuration();
    // 4099 is 4096 + 2 + 1, so adding bit 8 gives 4107, the number looked for in the stored
    // options below.
    configuration.SetOptions(4099 | 8);
    configuration.SetValueFilter(CVORNTestConfiguration::MinimumValue);

    Records records;
    records.configuration = ComPtr<CVORNTestConfiguration>(&configuration);
    // The test is the owner only while the standards are created and is taken away before saving.
    // The records made by loaded() have no owner either, so both texts are written under the same
    // conditions.
    records.limits->SetOwner(test->interface<IRecordOwner>());
    // The second name holds quotes, an ampersand and angle brackets, so the round trip also covers
    // the escaping of XML.
    for (std::u16string_view name : {u"EN 1", u"EN 2 \"quoted\" & <angled>"}) {
        TextArgument alpha(name);
        TextArgument complete(u"Full title of " + std::u16string(name));
        ComPtr<IStandard> standard;
        ASSERT_EQ(records.limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    }
    records.limits->SetOwner(nullptr);

    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    ASSERT_EQ(measurement->Load(XmlFixture::parse("<Measurement><Description>20999::Mains</Description></Measurement>").get(),
                                nullptr),
              S_OK);
    measurement->AddValue(Variant(0.35), u"Ohm", u"O", CVORNMeasurement::NoLimitKey);
    measurement->SetStatus(2);
    CVORNResultData& result = test->result();
    result.SetMeasurement(measurement->interface<IMeasurement>());
    result.SetStatus(CVORNResultData::Failed);
    result.SetMTIID(7);
    // Comes after the filter, measurement and status, from which the record is made. The minimum
    // of 0.35 gives "/.35", without the space that all values would add.
    result.BuildServiceRecord(test->element());
    TextArgument comment(u"lead 2 re-checked; see log | 3");
    ASSERT_EQ(result.put_Comment(comment.get()), S_OK);
    records.result = ComPtr<CVORNResultData>(&result);

    const std::string first = stored(records);
    const std::string second = stored(loaded(first));
    EXPECT_EQ(second, first);
    // Equal texts alone would not notice a part that is missing from both. These three searches
    // show that options, identifier and values were really written the first time.
    EXPECT_NE(first.find(R"(<VORNConfig Options="4107" ValueFilter="Minimum value" />)"), std::string::npos) << first;
    EXPECT_NE(first.find(R"(<ResultItem MTI="7">)"), std::string::npos) << first;
    EXPECT_NE(first.find(R"(Values="/.35")"), std::string::npos) << first;
}

// The other extreme: a result that was never run and a default configuration, with just one
// standard, created without an owner.
TEST(RoundTripTest, SaveLoadSaveOfNewRecordsGivesTheSameBytes)
{
    Records records;
    TextArgument alpha(u"A");
    TextArgument complete(u"A");
    ComPtr<IStandard> standard;
    ASSERT_EQ(records.limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    const std::string first = stored(records);
    EXPECT_EQ(stored(loaded(first)), first);
}

TEST(RoundTripTest, SeparatorsInsideTextsReachTheReportBuilderWithoutLosingText)
{
    ComPtr<workbench::Report> report = make<workbench::Report>();
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    // The unit contains both characters that the report's row text uses itself, "|" between cells
    // and ";" at the end of a row.
    measurement->AddValue(Variant(3.0), u"V|A;x", u"", CVORNMeasurement::NoLimitKey);
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetMeasurement(measurement->interface<IMeasurement>());
    ASSERT_EQ(result->PrintReport(report->interface<IReport>(), nullptr), S_OK);

    ASSERT_EQ(report->document().tables().size(), 1u);
    // The separators are passed on as they are, not escaped, so the unit is split over more than
    // one cell. The promise is only that its pieces V, A and x all appear in the rendered text.
    // The blank first cell is the empty description behind its indentation.
    EXPECT_EQ(report->document().tables()[0].rows.toStdString(), "|      |3|V|A;x;");
    const QString text = workbench::ReportRenderer::toText(report->document());
    for (const char* piece : {"3", "V", "A", "x", "Result:", "Value", "Unit"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
}

} // namespace
