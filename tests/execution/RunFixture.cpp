/*
 * Sets up and clears away what a test run needs, and reads back what it left behind. SetUp picks
 * the standard and teaches the person to close pretest prompts; startTester then launches the
 * simulator and assigns its port, so it has to come before a run that should reach a tester. After
 * the run the helpers read the simulator's log, the element's result and the error service's
 * reports into plain Qt values for comparison. Tester data, port assignment and error reports
 * outlive a single fixture, which is why TearDown resets the first two and causes() counts from a
 * mark.
 */
#include "RunFixture.h"

#include "ExampleStandards.h"
#include "ExecutionTestSupport.h"
#include "SimulatorLog.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "workbench/framework/ServiceRecord.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Passes the length along, so the view needs no terminating zero.
QString qtext(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

const QString examplesFolder = QStringLiteral(VELMO_EXAMPLES_DIR);

// The source of the mark in the error service's reports: no element reports under it.
constexpr std::u16string_view kCauseMark = u"execution tests: causes from here";

} // namespace

void RecordingGuide::ShowResult(ITestElement* iteTest)
{
    // The call is listed before the hook runs, so a hook that looks at calls already finds its own
    // entry there.
    const QString call = QStringLiteral("ShowResult %1").arg(execution_test::testIdOf(iteTest));
    calls.append(call);
    if (hook) hook(call);
}

void RecordingGuide::RefreshMtiData()
{
    calls.append(QStringLiteral("RefreshMtiData"));
    if (hook) hook(QStringLiteral("RefreshMtiData"));
}

void RecordingGuide::Hide()
{
    calls.append(QStringLiteral("Hide"));
    if (hook) hook(QStringLiteral("Hide"));
}

// Members are built in the order the class declares them, so guide exists by the time link takes
// its address.
RunFixture::RunFixture() : setup(make<workbench::TestSetup>()), link(make<CVORNGuideLink>(&guide)) {}

void RunFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    ComPtr<workbench::StandardCollection> chosen;
    ASSERT_EQ(workbench::TestSetup::loadStandards(examplesFolder + QStringLiteral("/standards.xml"), {u"EN 62353"},
                                                  chosen),
              S_OK);
    setup->selectStandards(chosen);
    // The text is read before the click, because cmdOK may close the window that holds the label.
    person.whenever(QStringLiteral("FPretestPrompt"), [this](QWidget* window) {
        m_prompts.append(ModalScript::textOf(window, QStringLiteral("lblPrompt")));
        ModalScript::click(window, QStringLiteral("cmdOK"));
    });
}

void RunFixture::TearDown()
{
    // A calibration left at 80 would be subtracted from the earth readings of the next test in
    // this process.
    TesterData().SelectSerial(u"SIM00001");
    TesterData().CalibValue(0);
    tester_host::unassignTesterPort();
    setup->clearElementsDone();
}

void RunFixture::startTester(const QStringList& options)
{
    // The log lies in the fixture's temporary folder, where received() and transmissions() look
    // for it. Calling this again ends the earlier simulator before the new one is assigned.
    m_tester.emplace(m_folder.filePath(QStringLiteral("sim.log")), options);
    tester_host::assignTesterPort(m_tester->slavePath());
}

QStringList RunFixture::received(qsizetype count) const
{
    const QString log = m_folder.filePath(QStringLiteral("sim.log"));
    const auto read = [&] { return SimulatorLog::commands(log); };
    // The outcome of the wait is dropped on purpose: if frames are still missing after 2 s, the
    // caller's comparison shows which ones. With count 0 the log is read at once.
    if (count > 0) [[maybe_unused]] const bool logged = QTest::qWaitFor([&] { return read().size() >= count; }, 2000);
    return read();
}

QStringList RunFixture::transmissions(qsizetype count) const
{
    const QString log = m_folder.filePath(QStringLiteral("sim.log"));
    const auto read = [&] { return SimulatorLog::texts(log, "RX"); };
    // A count of 0 is met at the first look, so an empty expectation costs no waiting.
    [[maybe_unused]] const bool logged = QTest::qWaitFor([&] { return read().size() >= count; }, 2000);
    return read();
}

ComPtr<CVORNTestElement> RunFixture::newTest(LONG testId, std::u16string_view expectedUnits)
{
    ComPtr<CVORNTestElement> test = execution_test::newTest(testId);
    if (!test) return test;
    EXPECT_EQ(test->put_ExpectedUnits(Bstr(expectedUnits).get()), S_OK);
    // Picks the family by test ID: 610 lies in 610 to 640 and gets ELC, 1010 gets ISO. An ID
    // outside these ranges, such as 1220, gets an empty family and so no limits.
    const std::u16string_view family = testId == 210                     ? u"MV"
                                       : testId == 410 || testId == 420  ? u"PE"
                                       : testId >= 610 && testId <= 640  ? u"ELC"
                                       : testId >= 1010 && testId <= 1020 ? u"ISO"
                                                                          : u"";
    if (!family.empty()) giveFamilyLimits(test->interface<ITestElement>(), family);
    return test;
}

ComPtr<CVORNSequence> RunFixture::newSequence(LONG testId)
{
    return execution_test::newSequence(testId);
}

void RunFixture::giveFamilyLimits(ITestElement* element, std::u16string_view family)
{
    ExampleStandards::giveFamilyLimits(element, family);
}

RunFixture::Recorded RunFixture::recorded(ITestElement* element)
{
    Recorded out;
    ComPtr<IResultData> result;
    // Without a result the defaults go back unchanged, so a status of -1 means that there is none.
    if (FAILED(element->get_Result(result.put())) || !result) return out;
    EXPECT_EQ(result->get_Status(&out.status), S_OK);
    EXPECT_EQ(result->get_MTIID(&out.mtiId), S_OK);
    ComPtr<IServiceRecord> record;
    EXPECT_EQ(result->get_ServiceRecord(record.put()), S_OK);
    if (ComPtr<workbench::ServiceRecord> own = query_class<workbench::ServiceRecord>(record.get()))
        out.serviceLetter = qtext(own->letter());
    ComPtr<IMeasurement> measurement;
    // A result without a measurement still returns its status, instrument ID and service letter;
    // value, unit and flags stay empty.
    if (FAILED(result->get_Measurement(*Variant(1).get(), measurement.put())) || !measurement) return out;
    Variant value;
    EXPECT_EQ(measurement->get_value(value.put()), S_OK);
    Variant number;
    // An empty variant would convert to 0 and look like a reading, so it is ruled out first. Text
    // such as "OL" fails the conversion and leaves value unset, while valueText still takes it.
    if (!value.isEmpty() && SUCCEEDED(value.changeType(VT_R8, number))) out.value = number.real64();
    Variant text;
    if (SUCCEEDED(value.changeType(VT_BSTR, text))) out.valueText = qtext(text.text());
    Bstr unit;
    Bstr flags;
    EXPECT_EQ(measurement->get_Unit(unit.put()), S_OK);
    EXPECT_EQ(measurement->get_Flags(flags.put()), S_OK);
    out.unit = qtext(unit.view());
    out.flags = qtext(flags.view());
    return out;
}

std::string RunFixture::savedResults(ITestElement* element)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ComPtr<IXmlElement> saved;
    EXPECT_EQ(element->Save(document->interface<IXmlDocument>(), contractValue(SaveMode::ResultsOnly), saved.put()), S_OK);
    // A failed save has been reported by the check above; the empty string lets the caller's
    // search fail instead of using a null element.
    if (!saved) return {};
    EXPECT_EQ(document->setDocumentElement(saved.get()), S_OK);
    return document->xml();
}

QStringList RunFixture::elementsDone() const
{
    QStringList ids;
    for (const ComPtr<ITestElement>& element : setup->elementsDone())
        ids.append(QString::number(execution_test::testIdOf(element.get())));
    return ids;
}

void RunFixture::markCauses()
{
    ComPtr<workbench::ErrorService> errors = workbench::HostServiceInstances::instance<workbench::ErrorService>();
    EXPECT_EQ(errors->ReportError(0, Bstr(kCauseMark).get(), Bstr(u"").get(), Bstr(u"").get()), S_OK);
}

QStringList RunFixture::causes(HRESULT code)
{
    const auto& reports = workbench::HostServiceInstances::instance<workbench::ErrorService>()->reports();
    auto from = reports.end();
    // The loop runs on after a match, so the last mark counts and those of earlier tests are
    // passed over.
    for (auto it = reports.begin(); it != reports.end(); ++it)
        if (it->source == kCauseMark) from = it;
    EXPECT_NE(from, reports.end()) << "markCauses() first";
    QStringList found;
    // Stepping past the end with std::next would be undefined, so a forgotten mark ends here.
    if (from == reports.end()) return found;
    for (auto it = std::next(from); it != reports.end(); ++it)
        if (it->number == code) found.append(qtext(it->source) + QStringLiteral(": ") + qtext(it->description));
    return found;
}
