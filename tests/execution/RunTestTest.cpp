// One VORN test run through IVORNTest against vorn-sim: what goes on the wire, what is recorded
// and judged, what the guide, the setup and the person see, for the tester's good and bad answers.
#include "CauseRecordingSetup.h"
#include "ExecutionTestSupport.h"
#include "RunFixture.h"
#include "ScopedEnvironment.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using vorn::kCauseErrorReply;
using vorn::kCauseNoPort;
using vorn::kCauseNoReading;
using vorn::kCauseNoReply;
using vorn::kCauseNotJudged;
using vorn::kCauseNotSupported;
using vorn::kCauseWrongReply;

const QString kNoTester = QStringLiteral(
    "Can not find a VORN attached to this system. Make sure that the cable is properly connected, and that the "
    "unit is powered on.");
const QString kNoPort = QStringLiteral(
    "No serial port is assigned to the VORN. Assign the tester's port to the device VORN(IN), then run the test again.");

// The frames of a whole standalone run of test with lead on the wire.
QStringList wholeRun(LONG test, int lead = 0)
{
    // For test 610 with lead 10 this gives IREM, STST,610,10, GRES,610,10, STST,210,0 and EREM.
    // The closing STST names lead 0 whatever lead the test uses.
    return {"IREM", QStringLiteral("STST,%1,%2").arg(test).arg(lead), QStringLiteral("GRES,%1,%2").arg(test).arg(lead),
            "STST,210,0", "EREM"};
}

// A result of status as an earlier run left it.
void giveResult(CVORNTestElement& test, LONG status)
{
    // The result carries both a status and a measurement of 1 V, so a test can tell whether a
    // later run replaced the status and also dropped the old value.
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetStatus(status);
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    measurement->AddValue(Variant(1.0), u"V", u"", CVORNMeasurement::NoLimitKey);
    result->SetMeasurement(measurement.get());
    ASSERT_EQ(test.Base()->putref_Result(result.get()), S_OK);
}

using TestRunTest = RunFixture;

TEST_F(TestRunTest, StandaloneRunFromRunTestToItsStoredResult)
{
    // With no options the simulator answers 610 with 250 uA, which is under the ELC high limit of
    // 500 uA and therefore a pass.
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"uA");
    runStandalone(*test);

    EXPECT_EQ(received(5), wholeRun(610));
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, CVORNResultData::Passed);
    EXPECT_EQ(result.value, 250);
    EXPECT_EQ(result.unit, "uA");
    EXPECT_EQ(result.flags, "") << "no over-range mark";
    EXPECT_EQ(result.serviceLetter, "P");
    // This has to stop the test on failure, as the next lines read the first record.
    ASSERT_EQ(setup->instruments()->records().size(), 1u);
    LONG instrumentId = 0;
    EXPECT_EQ(setup->instruments()->records()[0]->get_ID(&instrumentId), S_OK);
    // The result must point to the very instrument the setup registered. The check against 0
    // matters because 0 is also what Recorded holds when nothing was stored.
    EXPECT_EQ(result.mtiId, instrumentId);
    EXPECT_NE(instrumentId, 0);

    EXPECT_EQ(guide.calls, (QStringList{"RefreshMtiData", "RefreshMtiData", "ShowResult 610"}))
        << "the identity, the firmware version (state 3), then the result";
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(test->Session(), nullptr) << "the standalone session is ended and dropped";
    // After the run the test holds no session, and a test without a session reads as stopped.
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    EXPECT_EQ(TesterData().FirmwareVersion(), u"1.00");

    // The fragment is compared as text, indentation and element order included, so a change in how
    // the XML is written fails here as well as a change in the values.
    const std::string saved = savedResults(test->interface<ITestElement>());
    const std::string resultItem = "  <ResultItem MTI=\"1\">\n"
                                   "    <Status>1</Status>\n"
                                   "    <ServiceRecord Letter=\"P\" Values=\"\" Print=\"True\" />\n"
                                   "    <Measurement>\n"
                                   "      <Description />\n"
                                   "      <Value>250</Value>\n"
                                   "      <Unit>uA</Unit>\n"
                                   "      <Status>1</Status>\n"
                                   "    </Measurement>\n"
                                   "  </ResultItem>\n";
    EXPECT_NE(saved.find(resultItem), std::string::npos) << saved;
}

// A run through a setup that takes the causes the test reports before it is done.
class CauseFixture : public RunFixture {
protected:
    // Runs test as runStandalone does; the setup's causes are those reported before ElementDone.
    ComPtr<CauseRecordingSetup> runRecordingCauses(CVORNTestElement& test, bool withGuide = true)
    {
        // The wrapper stands between the test and the real setup, so that it can keep a copy of
        // the error reports at the moment ElementDone arrives. Apart from that the steps and their
        // order are those of runStandalone, and the two should be changed together.
        ComPtr<CauseRecordingSetup> counting = make<CauseRecordingSetup>(setup);
        test.SetSetup(ComPtr<ITestSetup>(counting->interface<ITestSetup>()));
        if (withGuide) test.SetTestGuide(link);
        test.SetStandalone(true);
        EXPECT_EQ(test.RunTest(), S_OK);
        test.SetStandalone(false);
        EXPECT_EQ(test.ResetAutoRun(), S_OK);
        return counting;
    }

    // The one cause expected (none for S_OK), reported by the test before it was done, and
    // nothing reported after.
    static void expectCause(const CauseRecordingSetup& counting, LONG testId, HRESULT cause, const char* description)
    {
        // The reports at ElementDone are compared with those up to now. Equal counts mean that the
        // test reported nothing after it was done.
        const std::vector<workbench::ErrorService::Report> own = causesOfTests(counting.causesAtDone());
        EXPECT_EQ(causesOfTests(counting.reportsSoFar()).size(), own.size()) << "every cause comes before ElementDone";
        if (cause == S_OK) {
            // The message is built only when the check fails, that is when own has an element, so
            // front() is not called on an empty list.
            EXPECT_TRUE(own.empty()) << QString::fromStdU16String(own.front().description).toStdString();
            return;
        }
        // Stops here unless there is exactly one cause, since the lines below read own[0].
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].number, cause);
        EXPECT_EQ(QString::fromStdU16String(own[0].description), QString::fromUtf8(description));
        EXPECT_EQ(QString::fromStdU16String(own[0].source), QStringLiteral("VORN test %1").arg(testId));
        EXPECT_EQ(own[0].className, u"CVORNTestElement");
    }

    // The reports of the tests, without those of the host's own services.
    static std::vector<workbench::ErrorService::Report> causesOfTests(
        const std::vector<workbench::ErrorService::Report>& reports)
    {
        std::vector<workbench::ErrorService::Report> own;
        // The prefix is the one expectCause checks in full, such as "VORN test 610". Reports of
        // the port list and the mark of markCauses() do not begin with it and fall out.
        for (const workbench::ErrorService::Report& report : reports)
            if (report.source.starts_with(u"VORN test ")) own.push_back(report);
        return own;
    }
};

// What one reply of the tester to GRES becomes: the status, the measurement recorded (no unit
// without one), and the cause of a result without a pass or fail.
struct ReplyCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    // Also picks the limits through newTest: 610 is judged against a high limit, 1010 against a
    // low one. That is why over range fails the first and passes the second.
    LONG testId;
    // The unit an earth reading is converted to: 0.153 Ohm is recorded as 153 mOhm. The spelling
    // counts, as "ohm" in lower case is kept at 12.5, yet judged as 12500 mOhm and failed against
    // 300.
    const char16_t* expectedUnits;
    // The reply to GRES, as the line carries it.
    const char* reply;
    // In milliohm, taken off the earth tests 410 and 420 after conversion: 0.153 Ohm is 153, less
    // 20 gives 133. The result does not go below 0, so 50 less 80 is recorded as 0. Test 610 keeps
    // its 250 uA despite a calibration of 80, and a reading in mA is left alone too.
    std::int32_t calibration;
    // Judging converts between units of one quantity while the reading is kept as sent: 0.624 mA
    // counts as 624 uA and fails the limit of 500, 0.1 mA counts as 100 uA and passes. NotRun
    // together with a unit means that the reading was kept but could not be judged.
    LONG status;
    // Unset in two situations: nothing was measured, or the tester sent an over-range text such as
    // "OL". The unit tells them apart.
    std::optional<double> value;
    // Empty exactly when no measurement is expected; the test derives from it whether the guide is
    // called and the instrument recorded.
    const char* unit;
    // "O" when the field after the reading is 1. The number then counts as a lower bound, so 400
    // uA marked over range fails the limit of 500 although 400 by itself would pass.
    const char* flags;
    // S_OK stands for no cause and goes with a pass or a fail. A row that ends as NotRun or
    // NotApplicable names a cause here.
    HRESULT cause;
    // Compared word for word, including the quoted reply and command, so rewording a message in
    // the plug-in means changing the rows too.
    const char* description;
    // Last and with a default, so a row mentions it only to run without a guide.
    bool withGuide = true;
};

// GoogleTest finds this by the argument's type and prints the case by name; otherwise it would
// print the bytes of the struct.
void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplyTest : public CauseFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, ReplyBecomesItsStatusMeasurementAndCause)
{
    const ReplyCase& c = GetParam();
    // Only the answer to GRES is replaced. IREM and STST are still answered normally, which brings
    // the run as far as asking for the reading.
    startTester({"--raw-reply", QStringLiteral("GRES=%1").arg(QLatin1String(c.reply))});
    // Serial and calibration are shared tester data rather than part of the test element. TearDown
    // puts them back, so a calibration does not leak into the next row.
    TesterData().SelectSerial(u"SIM00001");
    TesterData().CalibValue(c.calibration);
    ComPtr<CVORNTestElement> test = newTest(c.testId, c.expectedUnits);
    // A pass of an earlier run never outlives a run without one.
    giveResult(*test, CVORNResultData::Passed);
    const ComPtr<CauseRecordingSetup> counting = runRecordingCauses(*test, c.withGuide);

    // The full exchange is expected for bad replies as well: whatever GRES brings, the run still
    // sends the closing STST and EREM.
    EXPECT_EQ(received(5), wholeRun(c.testId));
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(result.unit, QLatin1String(c.unit));
    EXPECT_EQ(result.flags, QLatin1String(c.flags));
    expectCause(*counting, c.testId, c.cause, c.description);
    // The unit decides, not the value: "OL" in uA has no number, yet it counts as measured, is
    // shown by the guide and gets an instrument ID.
    const bool measured = *c.unit != '\0';
    EXPECT_EQ(guide.calls.contains(QStringLiteral("ShowResult %1").arg(c.testId)), measured && c.withGuide);
    EXPECT_EQ(result.mtiId != 0, measured) << "the tester is registered when it measured, also without a guide";
    // The setup hears of the element once in each row, with or without a reading.
    EXPECT_EQ(setup->elementsDone().size(), 1u);
}

constexpr LONG kNotRun = CVORNResultData::NotRun;
constexpr LONG kPassed = CVORNResultData::Passed;
constexpr LONG kFailed = CVORNResultData::Failed;
constexpr LONG kNotApplicable = CVORNResultData::NotApplicable;
constexpr HRESULT kNoCause = S_OK;

// The example limits of EN 62353: ELC (610) high 500 uA, PE (410, 420) high 300 mOhm, ISO (1010)
// low 2 MOhm. The tests select no lead of their own, so the lead code sent and echoed is 0.
const ReplyCase replyCases[] = {
    // Readings in the unit of the limit, or converted to it.
    {"microampere_within_the_limit_passes", 610, u"uA", "gres,610,0,312,0,uA", 0, kPassed, 312, "uA", "", kNoCause, ""},
    {"microampere_over_the_limit_fails", 610, u"uA", "gres,610,0,600,0,uA", 0, kFailed, 600, "uA", "", kNoCause, ""},
    {"no_guide_records_the_same", 610, u"uA", "gres,610,0,600,0,uA", 0, kFailed, 600, "uA", "", kNoCause, "", false},
    {"milliampere_over_a_microampere_limit_fails", 610, u"uA", "gres,610,0,0.624,0,mA", 0, kFailed, 0.624, "mA", "",
     kNoCause, ""},
    {"milliampere_within_a_microampere_limit_passes", 610, u"uA", "gres,610,0,0.1,0,mA", 0, kPassed, 0.1, "mA", "",
     kNoCause, ""},
    {"ohm_times_1000_in_milliohm", 410, u"mOhm", "gres,410,0,0.153,0,Ohm", 0, kPassed, 153, "mOhm", "", kNoCause, ""},
    {"ohm_times_1000_failing", 420, u"mOhm", "gres,420,0,0.35,0,Ohm", 0, kFailed, 350, "mOhm", "", kNoCause, ""},
    {"lower_case_ohm_kept_and_judged_in_milliohm", 410, u"mOhm", "gres,410,0,12.5,0,ohm", 0, kFailed, 12.5, "ohm", "",
     kNoCause, ""},
    {"earth_below_its_calibration_is_0", 410, u"mOhm", "gres,410,0,0.05,0,Ohm", 80, kPassed, 0, "mOhm", "", kNoCause, ""},
    {"earth_less_its_calibration", 410, u"mOhm", "gres,410,0,0.153,0,Ohm", 20, kPassed, 133, "mOhm", "", kNoCause, ""},
    {"earth_in_milliohm_less_its_calibration", 420, u"mOhm", "gres,420,0,100,0,mOhm", 30, kPassed, 70, "mOhm", "",
     kNoCause, ""},
    {"other_test_keeps_its_reading_despite_calibration", 610, u"uA", "gres,610,0,250,0,uA", 80, kPassed, 250, "uA", "",
     kNoCause, ""},
    // Another quantity is kept as sent, not judged.
    {"volt_against_microampere_not_judged", 610, u"uA", "gres,610,0,312,0,V", 0, kNotRun, 312, "V", "", kCauseNotJudged,
     "the reading is in V, the limit in uA: not judged"},
    {"earth_in_milliampere_not_judged_nor_calibrated", 420, u"mOhm", "gres,420,0,100,0,mA", 30, kNotRun, 100, "mA", "",
     kCauseNotJudged, "the reading is in mA, the limit in mOhm: not judged"},
    {"unknown_unit_not_judged", 610, u"uA", "gres,610,0,312,0,xyz", 0, kNotRun, 312, "xyz", "", kCauseNotJudged,
     "the reading is in xyz, the limit in uA: not judged"},
    // Over range: at least the value shown.
    {"over_range_text_fails_a_high_limit", 610, u"uA", "gres,610,0,OL,1,uA", 0, kFailed, std::nullopt, "uA", "O",
     kNoCause, ""},
    {"over_range_number_below_a_high_limit_fails_it", 610, u"uA", "gres,610,0,400,1,uA", 0, kFailed, 400, "uA", "O",
     kNoCause, ""},
    {"over_range_text_passes_a_low_limit", 1010, u"MOhm", "gres,1010,0,OL,1,MOhm", 0, kPassed, std::nullopt, "MOhm", "O",
     kNoCause, ""},
    {"over_range_number_meeting_a_low_limit_passes", 1010, u"MOhm", "gres,1010,0,999,1,MOhm", 0, kPassed, 999, "MOhm",
     "O", kNoCause, ""},
    // A reply for another test or lead is no answer.
    {"foreign_test", 610, u"uA", "gres,620,0,5,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseWrongReply,
     "the reply \"gres,620,0,5,0,uA\" names test 620 lead 0, not test 610 lead 0"},
    {"foreign_lead", 610, u"uA", "gres,610,3,5,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseWrongReply,
     "the reply \"gres,610,3,5,0,uA\" names test 610 lead 3, not test 610 lead 0"},
    {"foreign_test_and_lead_to_an_insulation_test", 1010, u"MOhm", "gres,620,3,5,0,uA", 0, kNotRun, std::nullopt, "", "",
     kCauseWrongReply, "the reply \"gres,620,3,5,0,uA\" names test 620 lead 3, not test 1010 lead 0"},
    {"another_reply_word", 610, u"uA", "nack", 0, kNotRun, std::nullopt, "", "", kCauseWrongReply,
     "the tester answered \"GRES,610,0\" with \"nack\", not \"gres\""},
    // No number, no reading.
    {"not_a_number", 1010, u"MOhm", "gres,1010,0,abc,0,MOhm", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent \"abc\" as the reading, which is not a number"},
    {"nan", 610, u"uA", "gres,610,0,nan,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent \"nan\" as the reading, which is not a number"},
    {"inf", 610, u"uA", "gres,610,0,inf,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent \"inf\" as the reading, which is not a number"},
    {"beyond_a_double", 610, u"uA", "gres,610,0,1e999,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent \"1e999\" as the reading, which is not a finite number"},
    {"number_with_a_tail", 610, u"uA", "gres,610,0,400.5xyz,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent \"400.5xyz\" as the reading, which is not a number"},
    {"blanks_around_a_number_are_taken", 610, u"uA", "gres,610,0, 312 ,0,uA", 0, kPassed, 312, "uA", "", kNoCause, ""},
    {"empty_reading", 610, u"uA", "gres,610,0,,0,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent an empty reading"},
    {"over_range_without_a_reading", 610, u"uA", "gres,610,0,,1,uA", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent an empty reading"},
    {"missing_unit", 610, u"uA", "gres,610,0,5,0", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent the reading \"5\" without a unit"},
    {"empty_unit", 610, u"uA", "gres,610,0,5,0,", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent the reading \"5\" without a unit"},
    {"missing_parameters", 610, u"uA", "gres,610,0", 0, kNotRun, std::nullopt, "", "", kCauseNoReading,
     "the tester sent no reading"},
    // Errors instead of a reading.
    {"unknown_command", 610, u"uA", "ERRM,1001", 0, kNotRun, std::nullopt, "", "", kCauseErrorReply,
     "the tester answered \"GRES,610,0\" with ERRM 1001: it does not know the command"},
    {"command_failed", 610, u"uA", "ERRM,1003", 0, kNotRun, std::nullopt, "", "", kCauseErrorReply,
     "the tester answered \"GRES,610,0\" with ERRM 1003: the command failed"},
    {"error_without_a_meaning", 610, u"uA", "ERRM,610,4711", 0, kNotRun, std::nullopt, "", "", kCauseErrorReply,
     "the tester answered \"GRES,610,0\" with ERRM 4711"},
    {"cannot_measure_it", 610, u"uA", "ERRM,6002", 0, kNotApplicable, std::nullopt, "", "", kCauseNotSupported,
     "the tester answered ERRM 6002: it cannot measure this test"},
};

INSTANTIATE_TEST_SUITE_P(Replies, ReplyTest, ::testing::ValuesIn(replyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// The example template data and standards agree with recording: an earth reading arrives in Ohm
// and is recorded in milliohm, the unit of the example limits.
TEST_F(TestRunTest, ExampleEarthTestsRecordMilliohmJudgedByTheExampleLimits)
{
    QFile templateFile(QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml"));
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    const std::string plugInKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
    // Stored before the plug-in is initialized. The test below never sets its units by hand, so
    // the mOhm it is checked for comes with the test that CreateTest returns.
    registry::RegistryStore().setValue(plugInKey, "Configuration", templateFile.readAll().toStdString());
    ComPtr<CVORNPlugin> plugin = make<CVORNPlugin>();
    ASSERT_EQ(plugin->Initialize(nullptr), S_OK);

    // One simulator serves both rows: 0.153 Ohm becomes 153 mOhm and passes the high limit of 300,
    // 0.35 Ohm becomes 350 mOhm and fails it.
    startTester({"--reading", "410=0.153,0,Ohm", "--reading", "420=0.35,0,Ohm"});
    struct Row {
        LONG testId;
        double value;
        LONG status;
    };
    for (const Row& row : {Row{410, 153, CVORNResultData::Passed}, Row{420, 350, CVORNResultData::Failed}}) {
        SCOPED_TRACE(row.testId);
        ComPtr<ITestElement> created;
        ASSERT_EQ(plugin->CreateTest(row.testId, created.put()), S_OK);
        ComPtr<CVORNTestElement> test = query_class<CVORNTestElement>(created.get());
        ASSERT_TRUE(test);
        // Checked before the run, because this unit is what turns the reading from Ohm into
        // milliohm.
        EXPECT_EQ(test->ExpectedUnits(), u"mOhm");
        // Given by hand, since this test comes from the plug-in and not from newTest, which would
        // have added the limits.
        giveFamilyLimits(created.get(), u"PE");
        runStandalone(*test);
        const Recorded result = recorded(created.get());
        EXPECT_EQ(result.unit, "mOhm");
        EXPECT_EQ(result.value, row.value);
        EXPECT_EQ(result.status, row.status);
    }
    // The registry key is not part of what TearDown resets, so it is removed here.
    registry::RegistryStore().deleteKey(plugInKey);
}

TEST(LeadCodeTest, FirstSelectedLeadThenAllLeadsThenByTestType)
{
    struct Row {
        LONG options;
        LONG testId;
        std::int16_t code;
    };
    // The bits from 4 upwards select leads: 4 gives 1, 8 gives 2, 16 gives 3, and so on to 2048,
    // which gives 10; 4096 stands for all leads and gives 99. The lowest selected lead wins, so 4
    // | 2048 gives 1, and a single lead wins over all leads, so 1024 | 4096 gives 9. The bits 1
    // and 2 select none, and then the test decides: 9999 for 1220, 99 for 1210, 1230 and 1240, 999
    // for the others listed.
    constexpr Row rows[] = {
        {3, 1220, 9999}, {3, 1210, 99},  {3, 1230, 99},     {3, 1240, 99},          {3, 410, 999},
        {0, 610, 999},   {4 | 2048, 610, 1}, {8, 610, 2},   {2048, 1220, 10},       {1024 | 4096, 610, 9},
        {4096 | 3, 610, 99}, {512, 610, 8}, {1 | 2, 1235, 999}, {16 | 32 | 64, 610, 3},
    };
    for (const Row& row : rows) {
        // The rows share one check, so the trace names the options and the test of a row that
        // fails.
        SCOPED_TRACE(testing::Message() << "options " << row.options << ", test " << row.testId);
        EXPECT_EQ(CVORNTestElement::leadCode(row.options, row.testId), row.code);
    }
}

TEST_F(TestRunTest, SelectedLeadGoesOnTheWire)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // 2048 selects lead 10 and the 3 adds no lead. The options must be set before the run, as the
    // code goes out with STST and again with GRES.
    test->ConfigurationData()->SetOptions(3 | 2048);
    runStandalone(*test);
    EXPECT_EQ(received(5), wholeRun(610, 10));
}

TEST_F(TestRunTest, UnsupportedTestIsRecordedNotApplicableAfterTheMessage)
{
    // The simulator refuses test 610 as soon as it is started, so the run learns of it from the
    // answer to STST and not from a reading.
    startTester({"--unsupported", "610"});
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    ComPtr<IElementInfo> info;
    ASSERT_EQ(test->get_Info(info.put()), S_OK);
    // Gives the prompt below its wording. The parameter stands before the type there, and the two
    // spaces in front of it belong to the text.
    ASSERT_EQ(info->SetTypeAndParameter(Bstr(u"Earth leakage").get(), Bstr(u"Normal condition").get()), S_OK);
    // The earlier pass and its 1 V must both give way to Not Applicable.
    giveResult(*test, CVORNResultData::Passed);
    runStandalone(*test);

    EXPECT_EQ(prompts(), QStringList{"The connected VORN does not support the test  Normal condition Earth leakage. "
                                     "The test will be recorded as Not Applicable."});
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, CVORNResultData::NotApplicable);
    EXPECT_FALSE(result.value.has_value()) << "no measurement";
    EXPECT_EQ(result.serviceLetter, "NA");
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    // There is no GRES, since a test that did not start has no reading to ask for. Remote mode was
    // entered, so the closing STST and EREM are still sent.
    EXPECT_EQ(received(4), (QStringList{"IREM", "STST,610,0", "STST,210,0", "EREM"}));
}

// A run that ends without a reading: what the person is shown, what is sent, what stays, and why.
struct NoReadingCase {
    const char* name;
    // Command-line options of the simulator, which is started in every case, also when the test is
    // then pointed at another port or at none.
    QStringList simulator;
    // The path the tester's port is assigned to: the simulator's (nullptr), none (""), or another.
    const char* port;
    // Whether the setup turns the element away. The run then ends before a frame is sent or a
    // prompt shown, and it reports no cause.
    bool refused;
    QStringList prompts;
    // Counted with retransmissions, unlike wholeRun in the tests above: a silent tester shows as
    // IREM three times.
    QStringList frames;
    // The earlier result: -1 removed, else its status now.
    LONG status;
    // Whether the setup is told that the element is done. A tester fault still counts as done; a
    // refused element does not.
    bool done;
    // S_OK for a refusal, which is no fault of the tester; the other rows name a cause.
    HRESULT cause;
    const char* description;
};

void PrintTo(const NoReadingCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoReadingTest : public CauseFixture, public ::testing::WithParamInterface<NoReadingCase> {};

// Runs 610 over an earlier pass and checks that no way of failing leaves that pass or its value
// behind. The rows differ in how far the run gets, which shows in the frames, the prompts and the
// cause.
TEST_P(NoReadingTest, EndsStoppedWithoutAReading)
{
    const NoReadingCase& c = GetParam();
    startTester(c.simulator);
    // startTester has just assigned the simulator's own port, so a row that wants none or another
    // one must change it afterwards.
    if (c.port && *c.port == '\0') tester_host::unassignTesterPort();
    if (c.port && *c.port != '\0') tester_host::assignTesterPort(QString::fromLatin1(c.port));
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    giveResult(*test, CVORNResultData::Passed);
    // Has to come before the run, in which the test asks the setup. The wrapper used below passes
    // on to this same setup.
    if (c.refused) setup->refuse(test->interface<ITestElement>());
    const ComPtr<CauseRecordingSetup> counting = runRecordingCauses(*test);

    EXPECT_EQ(prompts(), c.prompts);
    // The frames with their retransmissions: a silent tester gets each command three times.
    EXPECT_EQ(transmissions(c.frames.size()), c.frames);
    const Recorded result = recorded(test->interface<ITestElement>());
    // A refused element ends with -1, meaning that its result was removed altogether; the other
    // rows keep a result with a new status.
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.value.has_value()) << "the earlier measurement is gone";
    EXPECT_EQ(elementsDone(), c.done ? QStringList{"610"} : QStringList{});
    EXPECT_EQ(test->Session(), nullptr);
    // ShowResult is tied to a reading. RefreshMtiData may still have been called, so the list as a
    // whole is not expected to be empty.
    EXPECT_TRUE(guide.calls.filter("ShowResult").isEmpty());
    expectCause(*counting, 610, c.cause, c.description);
    if (c.port && *c.port != '\0') {
        // The comms service has told the system's reason already; the test's own cause follows it.
        const std::vector<workbench::ErrorService::Report> reports = counting->reportsSoFar();
        // Guards the size() - 2 below, which is unsigned and would wrap around with fewer than two
        // reports.
        ASSERT_GE(reports.size(), 2u);
        EXPECT_EQ(reports[reports.size() - 2].className, u"CommPortList");
        EXPECT_NE(QString::fromStdU16String(reports[reports.size() - 2].description).indexOf(c.port), -1);
        EXPECT_EQ(reports.back().number, kCauseNoPort);
    }
}

// The frames show where each run broke off. After a refused IREM no EREM follows, as remote mode
// was never entered; after a wrong answer to STST the closing STST and EREM do follow. A tester
// that hangs up or falls silent gets no closing frames. A wrong reply brings no prompt, while a
// missing port and a port that will not open each show their own message.
const NoReadingCase noReadingCases[] = {
    {"silent_tester", {"--silent", "1000"}, nullptr, false, {kNoTester}, {"IREM", "IREM", "IREM"}, CVORNResultData::NotRun,
     true, kCauseNoReply, "the tester did not answer \"IREM\" after 3 transmissions"},
    {"tester_hangs_up", {"--hangup-after", "1"}, nullptr, false, {kNoTester}, {"IREM"}, CVORNResultData::NotRun, true,
     kCauseNoReply, "the serial port closed while waiting for the answer to \"STST,610,0\""},
    {"silent_after_remote_mode", {"--silent-word", "STST"}, nullptr, false, {kNoTester},
     {"IREM", "STST,610,0", "STST,610,0", "STST,610,0"}, CVORNResultData::NotRun, true, kCauseNoReply,
     "the tester did not answer \"STST,610,0\" after 3 transmissions"},
    {"start_not_supported", {"--raw-reply", "STST=ERRM,1003"}, nullptr, false,
     {"The connected VORN does not support the test   . The test will be recorded as Not Applicable."},
     {"IREM", "STST,610,0", "STST,210,0", "EREM"},
     CVORNResultData::NotApplicable, true, kCauseNotSupported,
     "the tester answered ERRM 1003 to \"STST,610,0\": it cannot measure this test"},
    {"start_for_another_test", {"--raw-reply", "STST=stst,620,0"}, nullptr, false, {},
     {"IREM", "STST,610,0", "STST,210,0", "EREM"}, CVORNResultData::NotRun, true, kCauseWrongReply, "the reply \"stst,620,0\" names test 620 lead 0, not test 610 lead 0"},
    {"remote_mode_refused", {"--raw-reply", "IREM=nack"}, nullptr, false, {}, {"IREM"}, CVORNResultData::NotRun, true,
     kCauseWrongReply, "the tester answered \"IREM\" with \"nack\", not \"irem\""},
    {"no_port_assigned", {}, "", false, {kNoPort}, {}, CVORNResultData::NotRun, true, kCauseNoPort,
     "no serial port is assigned to the tester (VORN(IN))"},
    {"port_cannot_be_opened", {}, "/dev/velmo-no-such-port", false, {kNoTester}, {}, CVORNResultData::NotRun, true,
     kCauseNoPort, "the serial port 1 assigned to the tester (VORN(IN)) cannot be opened"},
    {"setup_refuses", {}, nullptr, true, {}, {}, -1, false, S_OK, ""},
};

INSTANTIATE_TEST_SUITE_P(Faults, NoReadingTest, ::testing::ValuesIn(noReadingCases),
                         [](const ::testing::TestParamInfo<NoReadingCase>& info) { return std::string(info.param.name); });

TEST_F(TestRunTest, StopWhileTheSessionWaitsSendsNoFurtherCommandAndEndsTheSession)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // The person clicks Stop while the firmware version is shown, before the test is started:
    // STST of the test is not sent, and the session is ended.
    int refreshes = 0;
    // The hook runs inside the test's own call to the guide, so the stop arrives in the middle of
    // the run without a timer. The first RefreshMtiData shows the identity, the second the
    // firmware version. The counter rises only for that call, so StopTest is called once.
    guide.hook = [&](const QString& call) {
        if (call == "RefreshMtiData" && ++refreshes == 2) {
            EXPECT_EQ(test->StopTest(), S_OK);
        }
    };
    // This run uses the plain setup and not the recording wrapper, so its causes are counted from
    // a mark in the shared error service.
    markCauses();
    runStandalone(*test);

    // STST,610,0 is missing, but the closing STST and EREM are there: a stop skips the
    // measurement, not the orderly end of remote mode.
    EXPECT_EQ(transmissions(3), (QStringList{"IREM", "STST,210,0", "EREM"}));
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, -1) << "no result was ever made";
    // A stopped element is still reported to the setup as done.
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    EXPECT_FALSE(test->StopRequested()) << "the stop took effect";
    EXPECT_TRUE(prompts().isEmpty()) << "a stop is no tester fault";
    EXPECT_EQ(causes(vorn::kCauseStopped),
              QStringList{"VORN test 610: the test was stopped before the tester gave its reading"});
}

TEST_F(TestRunTest, StopDiscardsEvenAGoodResultOfALentSession)
{
    // Scale 0.1: pause 350 ms, reply timeout 200 ms; the tester answers 120 ms after each
    // command. Stop comes 40 ms after GRES went out, before its good reply.
    ScopedEnvironment scale;
    // Set before the simulator and the session are created, so that both start with the shortened
    // times in place.
    scale.set("VORN_TIME_SCALE", "0.1");
    // The delay of 120 ms stays below the reply timeout of 200 ms, so no command is repeated, and
    // it leaves a gap after GRES in which the stop can fall.
    startTester({"--delay", "120"});
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // Failed differs both from the pass the tester is about to send and from the NotRun expected
    // at the end, so neither a kept old result nor an accepted new one could go unnoticed.
    giveResult(*test, CVORNResultData::Failed);
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    // Lends the session instead of running standalone, so the session object is still at hand
    // after the run to be asked about remote mode.
    ASSERT_EQ(test->InitAutoRun(session.get(), link.get(), setup->interface<ITestSetup>()), S_OK);
    QTimer stop;
    stop.setSingleShot(true);
    // A coarse Qt timer may be off by 5 percent, about 20 ms of the 390 used here, which would eat
    // into the 40 ms between GRES and the stop.
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, [&] { EXPECT_EQ(test->StopTest(), S_OK); });
    // Counted from the start of the test: the pause ends and GRES goes out at 350 ms, the stop
    // comes at 390 ms, the reply at about 470 ms. The timer can fire because the session handles
    // events while it waits.
    CVORNInstrument::Subscription stopper = session->Subscribe({.ResultReceived = [&](LONG& state, SHORT) {
        if (state == CVORNInstrument::csTestStarted) stop.start(350 + 40);
    }});
    EXPECT_EQ(test->RunTest(), S_OK);

    // All five frames are expected: the stop came too late to hold back GRES, and the session is
    // still closed with STST and EREM.
    EXPECT_EQ(transmissions(5), wholeRun(610)) << "the reply to GRES came, and nothing was sent twice";
    const Recorded result = recorded(test->interface<ITestElement>());
    // The run cleared the earlier Failed at its start, and the good reading that came after the
    // stop was not stored in its place.
    EXPECT_EQ(result.status, CVORNResultData::NotRun) << "reset, and the good result discarded";
    EXPECT_FALSE(result.value.has_value());
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    EXPECT_FALSE(session->inRemoteMode()) << "the lent session was ended";
    EXPECT_EQ(test->ResetAutoRun(), S_OK);
}

TEST_F(TestRunTest, AutoRunTakesAndDropsWhatIsLent)
{
    // No simulator is started, because lending and returning objects sends nothing to the tester.
    ComPtr<CVORNTestElement> test = newTest(610);
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE) << "never run, never lent a session";
    EXPECT_EQ(test->ResetAutoRun(), S_OK) << "holding nothing";
    EXPECT_EQ(test->Session(), nullptr);

    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    // Set first so that the check below can see InitAutoRun turn it off: a test that is lent a
    // session is not standalone.
    test->SetStandalone(true);
    ASSERT_EQ(test->InitAutoRun(session.get(), link.get(), setup->interface<ITestSetup>()), S_OK);
    EXPECT_EQ(test->Session(), session.get());
    EXPECT_EQ(test->TestGuide(), link.get());
    EXPECT_EQ(test->Setup(), setup->interface<ITestSetup>());
    EXPECT_FALSE(test->Standalone());
    // Reads as not stopped although no run has begun. Holding a lent session is enough.
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_FALSE);

    // Returns session, guide and setup together. The test must not keep them, since they belong to
    // the sequence or window that lent them.
    EXPECT_EQ(test->ResetAutoRun(), S_OK);
    EXPECT_EQ(test->Session(), nullptr);
    EXPECT_EQ(test->TestGuide(), nullptr);
    EXPECT_EQ(test->Setup(), nullptr);

    // Objects that are no session or guide are taken as none.
    ASSERT_EQ(test->InitAutoRun(setup->interface<ITestSetup>(), setup->interface<ITestSetup>(), nullptr), S_OK);
    EXPECT_EQ(test->Session(), nullptr);
    EXPECT_EQ(test->TestGuide(), nullptr);
}

TEST_F(TestRunTest, AGuideThatWentAwayIsNoLongerCalled)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // The link is still handed to the test, but there is no guide behind it any more. This differs
    // from running without a link: the test has something to call, and the link has to swallow the
    // calls.
    link->Disconnect();
    runStandalone(*test);
    EXPECT_TRUE(guide.calls.isEmpty());
    // The run must reach its normal pass, as losing the guide is no reason to stop measuring.
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, CVORNResultData::Passed);
}

class NavigationTest : public RunFixture {};

TEST_F(NavigationTest, WithoutAGuideOrASetupTheNavigationOnlyChangesTheResult)
{
    // A child of a sequence holds neither once its run is over: what needs them is skipped.
    ComPtr<CVORNTestElement> test = execution_test::newTest(610);
    ComPtr<CVORNSequence> sequence = execution_test::newSequence(600);
    // Test and sequence are driven through the one interface they share, so both are held to the
    // same behaviour.
    for (IVORNTest* object : {test->interface<IVORNTest>(), sequence->interface<IVORNTest>()}) {
        EXPECT_EQ(object->NextTest(), S_OK);
        EXPECT_EQ(object->PrevTest(), S_OK);
        // Comes last in the loop, so the Not Applicable checked below is what remains after all
        // three calls.
        EXPECT_EQ(object->NATest(), S_OK);
    }
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, CVORNResultData::NotApplicable);
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, CVORNResultData::NotApplicable);
    // A second loop, because SkipTest removes the very result that NATest has just set and that
    // had to be checked first.
    for (IVORNTest* object : {test->interface<IVORNTest>(), sequence->interface<IVORNTest>()})
        EXPECT_EQ(object->SkipTest(), S_OK);
    ComPtr<IResultData> result;
    // A missing result is no error: the call succeeds and hands back a null pointer.
    EXPECT_EQ(test->get_Result(result.put()), S_OK);
    EXPECT_FALSE(result) << "skip removes the result";
}

} // namespace
