// One VORN test run through IVORNTest against vorn-sim: what goes on the wire, what is recorded
// and judged, what the guide, the setup and the person see, for the tester's good and bad answers.
#include "ExecutionTestSupport.h"
#include "RunFixture.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>

namespace {

// NoReadingTest compares this with the whole prompt, so the text, the spaces at the joins of the
// literals and the full stop must stay exactly as the person sees them.
const QString kNoTester = QStringLiteral(
    "Can not find a VORN attached to this system. Make sure that the cable is properly connected, and that the "
    "unit is powered on.");

// The frames of a whole standalone run of test with lead on the wire.
QStringList wholeRun(LONG test, int lead = 0)
{
    // Both STST and GRES carry the test and its lead, so wholeRun(610, 10) gives "STST,610,10" and
    // "GRES,610,10". The closing pair STST,210,0 and EREM is the same for each test. These are
    // five frames, which is why callers wait with received(5).
    return {"IREM", QStringLiteral("STST,%1,%2").arg(test).arg(lead), QStringLiteral("GRES,%1,%2").arg(test).arg(lead),
            "STST,210,0", "EREM"};
}

// A result of status as an earlier run left it.
void giveResult(CVORNTestElement& test, LONG status)
{
    // The earlier result carries a measurement as well as a status, so a test that later finds no
    // value knows that the run removed it.
    ComPtr<CVORNResultData> result = make<CVORNResultData>();
    result->SetStatus(status);
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    measurement->AddValue(Variant(1.0), u"V", u"", CVORNMeasurement::NoLimitKey);
    result->SetMeasurement(measurement.get());
    // A failed ASSERT_EQ leaves only this helper. The calling test goes on with an element that
    // has no earlier result.
    ASSERT_EQ(test.Base()->putref_Result(result.get()), S_OK);
}

using TestRunTest = RunFixture;

TEST_F(TestRunTest, StandaloneRunFromRunTestToItsStoredResult)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"uA");
    runStandalone(*test);

    // The run has already returned here, but the simulator writes its log in its own process, so
    // the call waits until five commands are logged.
    EXPECT_EQ(received(5), wholeRun(610));
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, CVORNResultData::Passed);
    // The simulator's reading of 250 uA is already in the expected unit and lies below the example
    // High of 500 uA, hence unchanged and Passed.
    EXPECT_EQ(result.value, 250);
    EXPECT_EQ(result.unit, "uA");
    EXPECT_EQ(result.flags, "") << "no over-range mark";
    EXPECT_EQ(result.serviceLetter, "P");
    // An assertion and not an expectation, because the next lines read the first record and must
    // not do so in an empty list.
    ASSERT_EQ(setup->instruments()->records().size(), 1u);
    LONG instrumentId = 0;
    EXPECT_EQ(setup->instruments()->records()[0]->get_ID(&instrumentId), S_OK);
    EXPECT_EQ(result.mtiId, instrumentId);
    // Without this check, an ID of 0 on both sides would satisfy the comparison above although
    // nothing links the result to an instrument.
    EXPECT_NE(instrumentId, 0);

    EXPECT_EQ(guide.calls, (QStringList{"RefreshMtiData", "RefreshMtiData", "ShowResult 610"}))
        << "the identity, the firmware version (state 3), then the result";
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(test->Session(), nullptr) << "the standalone session is ended and dropped";
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    EXPECT_EQ(TesterData().FirmwareVersion(), u"1.00");

    // The saved text is searched for the whole block, indentation and line ends included, so a
    // change in the XML layout fails here as well as a change in the data. On failure the complete
    // saved text is printed.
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

// What one reply of the tester becomes.
struct RecordingCase {
    const char* name;
    LONG testId;
    // The unit the test is set up with. An "Ohm" reading is turned into it when it is "mOhm".
    const char16_t* expectedUnits;
    // The reply to GRES as the simulator sends it: reading, flag and unit.
    const char* reading;
    // In the unit of the recorded value, so it is taken off after the conversion. Only the rows
    // for tests 410 and 420 expect it to change the value.
    std::int32_t calibration;
    // What must be stored after conversion and correction, not what the tester sent.
    double value;
    const char* unit;
    LONG status;
    // False runs the test without the recording guide. Value, status and registration must come
    // out the same.
    bool withGuide;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RecordingCase& c, std::ostream* out)
{
    *out << c.name;
}

// RunFixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class RecordingTest : public RunFixture, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingTest, ReadingConvertedCorrectedAndJudged)
{
    const RecordingCase& c = GetParam();
    // The reading brings its own commas: for test 610 and "12.5,0,Ohm" the reply becomes
    // "gres,610,0,12.5,0,Ohm".
    startTester({"--raw-reply", QStringLiteral("GRES=gres,%1,0,%2").arg(c.testId).arg(c.reading)});
    // The serial number is selected before the calibration is set, and both before the run,
    // because the earth rows expect the correction to be in force when the reply arrives.
    TesterData().SelectSerial(u"SIM00001");
    TesterData().CalibValue(c.calibration);
    ComPtr<CVORNTestElement> test = newTest(c.testId, c.expectedUnits);
    runStandalone(*test, c.withGuide);

    EXPECT_EQ(received(5), wholeRun(c.testId));
    const Recorded result = recorded(test->interface<ITestElement>());
    // The comparison is exact, without tolerance. With calibration 20, 0.153 Ohm becomes 153 and
    // then 133 mOhm. With calibration 80, 0.05 Ohm becomes 50, and the negative difference of -30
    // is recorded as 0. A reading in mA is not multiplied but still corrected: 100 less 30 is 70.
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(result.unit, c.unit);
    // The number is judged against the limit even when its unit differs from the limit's: 612.5
    // ohm fails test 610, whose High is 500 uA. A reading that became 0 is judged too, so it
    // passes a High limit but fails the Low of 2 MOhm for test 1010.
    EXPECT_EQ(result.status, c.status);
    // Checks both directions: the result is shown when there is a guide, and no such call is made
    // when there is none.
    EXPECT_EQ(guide.calls.contains(QStringLiteral("ShowResult %1").arg(c.testId)), c.withGuide);
    EXPECT_EQ(elementsDone(), QStringList{QString::number(c.testId)});
    EXPECT_NE(result.mtiId, 0) << "registered also without a guide";
}

// The example limits: ELC (610) High 500 uA, PE (410, 420) High 300 mOhm, ISO (1010) Low 2 MOhm.
const RecordingCase recordingCases[] = {
    {"ohm_times_1000_in_the_expected_units", 610, u"mOhm", "12.5,0,Ohm", 0, 12500, "mOhm", CVORNResultData::Failed, true},
    {"lower_case_ohm_unchanged", 610, u"mOhm", "612.5,0,ohm", 0, 612.5, "ohm", CVORNResultData::Failed, true},
    {"earth_410_below_its_calibration_is_0", 410, u"mOhm", "0.05,0,Ohm", 80, 0, "mOhm", CVORNResultData::Passed, true},
    {"earth_410_healthy_less_calibration", 410, u"mOhm", "0.153,0,Ohm", 20, 133, "mOhm", CVORNResultData::Passed, true},
    {"earth_420_failing", 420, u"mOhm", "0.35,0,Ohm", 0, 350, "mOhm", CVORNResultData::Failed, true},
    {"earth_420_other_unit_still_calibrated", 420, u"mOhm", "100,0,mA", 30, 70, "mA", CVORNResultData::Passed, true},
    {"other_test_keeps_its_reading_despite_calibration", 610, u"uA", "250,0,uA", 80, 250, "uA", CVORNResultData::Passed, true},
    {"not_a_number_is_0_and_judged", 1010, u"MOhm", "abc,0,MOhm", 0, 0, "MOhm", CVORNResultData::Failed, true},
    {"empty_reading_is_0", 610, u"uA", ",0,uA", 0, 0, "uA", CVORNResultData::Passed, true},
    {"nan_is_0", 610, u"uA", "nan,0,uA", 0, 0, "uA", CVORNResultData::Passed, true},
    {"beyond_a_double_is_the_largest_and_fails", 610, u"uA", "1e999,0,uA", 0, DBL_MAX, "uA", CVORNResultData::Failed, true},
    {"leading_number_of_a_reading_with_a_tail", 610, u"uA", "400.5xyz,0,uA", 0, 400.5, "uA", CVORNResultData::Passed, true},
    {"no_guide_records_the_same", 610, u"uA", "600,0,uA", 0, 600, "uA", CVORNResultData::Failed, false},
};

// GoogleTest builds the test names from the case names, so these must be unique and consist of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Replies, RecordingTest, ::testing::ValuesIn(recordingCases),
                         [](const ::testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

// The example template data and standards agree with recording: an earth reading arrives in Ohm
// and is recorded in milliohm, the unit of the example limits.
TEST_F(TestRunTest, ExampleEarthTestsRecordMilliohmJudgedByTheExampleLimits)
{
    QFile templateFile(QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml"));
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    const std::string plugInKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
    // The template data has to be stored before the plug-in is initialised and asked for tests.
    // The expected unit mOhm checked below comes with the created test and is not set by this test
    // itself.
    registry::RegistryStore().setValue(plugInKey, "Configuration", templateFile.readAll().toStdString());
    ComPtr<CVORNPlugin> plugin = make<CVORNPlugin>();
    ASSERT_EQ(plugin->Initialize(nullptr), S_OK);

    // One simulator answers both rows, each in a standalone session of its own. No calibration is
    // set here, so 0.153 Ohm is recorded as 153 mOhm and passes the High of 300, while 0.35 Ohm
    // gives 350 and fails.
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
        // The plug-in hands out the interface only. The run helper and ExpectedUnits need the
        // concrete class, and a null here would mean that the plug-in made some other kind of
        // element.
        ComPtr<CVORNTestElement> test = query_class<CVORNTestElement>(created.get());
        ASSERT_TRUE(test);
        EXPECT_EQ(test->ExpectedUnits(), u"mOhm");
        giveFamilyLimits(created.get(), u"PE");
        runStandalone(*test);
        const Recorded result = recorded(created.get());
        EXPECT_EQ(result.unit, "mOhm");
        EXPECT_EQ(result.value, row.value);
        EXPECT_EQ(result.status, row.status);
    }
    // Takes the stored configuration away again, so that tests that run later do not find it.
    registry::RegistryStore().deleteKey(plugInKey);
}

// leadCode is a static function of its two arguments, so this needs neither the fixture nor a
// simulator.
TEST(LeadCodeTest, FirstSelectedLeadThenAllLeadsThenByTestType)
{
    struct Row {
        LONG options;
        LONG testId;
        std::int16_t code;
    };
    // The lowest set bit from 4 to 2048 names the lead, counted from 1: 4 gives 1, 8 gives 2, 2048
    // gives 10, and 4 | 2048 gives 1. Such a lead wins over 4096 and over the test type. With no
    // lead bit, 4096 gives 99. With neither, the test decides: 1220 gives 9999, 1210, 1230 and
    // 1240 give 99, and the other tests listed give 999. The bits 1 and 2 select no lead.
    constexpr Row rows[] = {
        {3, 1220, 9999}, {3, 1210, 99},  {3, 1230, 99},     {3, 1240, 99},          {3, 410, 999},
        {0, 610, 999},   {4 | 2048, 610, 1}, {8, 610, 2},   {2048, 1220, 10},       {1024 | 4096, 610, 9},
        {4096 | 3, 610, 99}, {512, 610, 8}, {1 | 2, 1235, 999}, {16 | 32 | 64, 610, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "options " << row.options << ", test " << row.testId);
        EXPECT_EQ(CVORNTestElement::leadCode(row.options, row.testId), row.code);
    }
}

TEST_F(TestRunTest, SelectedLeadGoesOnTheWire)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // The two low bits name no lead, so 2048 decides and the code is 10. It must appear in STST
    // and in GRES alike.
    test->ConfigurationData()->SetOptions(3 | 2048);
    runStandalone(*test);
    EXPECT_EQ(received(5), wholeRun(610, 10));
}

TEST_F(TestRunTest, UnsupportedTestIsRecordedNotApplicableAfterTheMessage)
{
    startTester({"--unsupported", "610"});
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    ComPtr<IElementInfo> info;
    ASSERT_EQ(test->get_Info(info.put()), S_OK);
    // The prompt puts the parameter before the type. The two spaces after "the test" in the
    // expected text are part of the message.
    ASSERT_EQ(info->SetTypeAndParameter(Bstr(u"Earth leakage").get(), Bstr(u"Normal condition").get()), S_OK);
    // An earlier pass with a value makes sure that the status and the missing measurement checked
    // below come from this run.
    giveResult(*test, CVORNResultData::Passed);
    runStandalone(*test);

    EXPECT_EQ(prompts(), QStringList{"The connected VORN does not support the test  Normal condition Earth leakage. "
                                     "The test will be recorded as Not Applicable."});
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, CVORNResultData::NotApplicable);
    EXPECT_FALSE(result.value.has_value()) << "no measurement";
    EXPECT_EQ(result.serviceLetter, "NA");
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    // No GRES is sent for a test the tester cannot do, but the tester did answer, so the session
    // is still closed with the usual two frames.
    EXPECT_EQ(received(4), (QStringList{"IREM", "STST,610,0", "STST,210,0", "EREM"}));
}

// A run that ends without a reading: what the person is shown, what is sent, what stays.
struct NoReadingCase {
    const char* name;
    // Command-line options that make the simulator misbehave. Empty for a healthy tester.
    QStringList simulator;
    bool assignPort;
    // The setup refuses the element, so the run ends before any frame is sent and the earlier
    // result is removed, not reset.
    bool refused;
    QStringList prompts;
    QStringList frames;
    // The earlier result: -1 removed, else its status now.
    LONG status;
    // Whether the setup is told that the element is done. Only a refused element is not reported.
    bool done;
};

void PrintTo(const NoReadingCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoReadingTest : public RunFixture, public ::testing::WithParamInterface<NoReadingCase> {};

// A tester that does not answer gets no closing frames: after the third STST without a reply
// neither STST,210,0 nor EREM follows. A missing port and a refusal end the run without any
// prompt.
TEST_P(NoReadingTest, EndsStoppedWithoutAReading)
{
    const NoReadingCase& c = GetParam();
    startTester(c.simulator);
    // startTester has just assigned the port, so it can only be taken away afterwards.
    if (!c.assignPort) tester_host::unassignTesterPort();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    giveResult(*test, CVORNResultData::Passed);
    if (c.refused) setup->refuse(test->interface<ITestElement>());
    runStandalone(*test);

    EXPECT_EQ(prompts(), c.prompts);
    // The frames with their retransmissions: a silent tester gets each command three times.
    EXPECT_EQ(transmissions(c.frames.size()), c.frames);
    const Recorded result = recorded(test->interface<ITestElement>());
    // Three outcomes can be told apart here: Passed would mean the earlier result was left alone,
    // NotRun that it was reset, and -1 that it was removed.
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.value.has_value()) << "the earlier measurement is gone";
    EXPECT_EQ(elementsDone(), c.done ? QStringList{"610"} : QStringList{});
    EXPECT_EQ(test->Session(), nullptr);
    EXPECT_TRUE(guide.calls.filter("ShowResult").isEmpty());
}

const NoReadingCase noReadingCases[] = {
    {"silent_tester", {"--silent", "1000"}, true, false, {kNoTester}, {"IREM", "IREM", "IREM"}, CVORNResultData::NotRun, true},
    {"tester_hangs_up", {"--hangup-after", "1"}, true, false, {kNoTester}, {"IREM"}, CVORNResultData::NotRun, true},
    {"silent_after_remote_mode", {"--silent-word", "STST"}, true, false, {kNoTester},
     {"IREM", "STST,610,0", "STST,610,0", "STST,610,0"}, CVORNResultData::NotRun, true},
    {"no_port_assigned", {}, false, false, {}, {}, CVORNResultData::NotRun, true},
    {"setup_refuses", {}, true, true, {}, {}, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, NoReadingTest, ::testing::ValuesIn(noReadingCases),
                         [](const ::testing::TestParamInfo<NoReadingCase>& info) { return std::string(info.param.name); });

TEST_F(TestRunTest, StopWhileTheSessionWaitsDiscardsTheNextReplyAndEndsTheSession)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // The person clicks Stop while the firmware version is shown: the tester's next reply, to
    // STST, is discarded and the session ended.
    int refreshes = 0;
    guide.hook = [&](const QString& call) {
        // The counter advances on RefreshMtiData only, because the name is compared first. The
        // first refresh announces the identity, the second the firmware version.
        if (call == "RefreshMtiData" && ++refreshes == 2) {
            EXPECT_EQ(test->StopTest(), S_OK);
        }
    };
    runStandalone(*test);

    // StopTest does not hold back the command that is due: STST,610,0 still goes out. Its reply is
    // dropped, so GRES never follows, and the session is closed properly.
    EXPECT_EQ(received(4), (QStringList{"IREM", "STST,610,0", "STST,210,0", "EREM"}));
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, -1) << "no result was ever made";
    EXPECT_EQ(elementsDone(), QStringList{"610"});
    EXPECT_FALSE(test->StopRequested()) << "the reply took the flag";
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(TestRunTest, StopDiscardsEvenAGoodResultOfALentSession)
{
    startTester();
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    // Failed differs both from the Passed that the good reading would give and from the NotRun
    // expected after the reset.
    giveResult(*test, CVORNResultData::Failed);
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    ASSERT_EQ(test->InitAutoRun(session.get(), link.get(), setup->interface<ITestSetup>()), S_OK);
    // Heard after the test: Stop arrives once the test was started, before its result.
    CVORNInstrument::Subscription stopper = session->Subscribe({.ResultReceived = [&](LONG& state, SHORT) {
        // A stop at this point does not prevent GRES. The result is still requested, and it is
        // that reply which is thrown away, so all five frames are seen.
        if (state == CVORNInstrument::csTestStarted) {
            EXPECT_EQ(test->StopTest(), S_OK);
        }
    }});
    EXPECT_EQ(test->RunTest(), S_OK);

    EXPECT_EQ(received(5), wholeRun(610));
    const Recorded result = recorded(test->interface<ITestElement>());
    EXPECT_EQ(result.status, CVORNResultData::NotRun) << "reset, and the good result discarded";
    EXPECT_FALSE(result.value.has_value());
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    // The element ends the session although it was only lent, since a stop must take the tester
    // out of remote mode whoever owns the session.
    EXPECT_FALSE(session->inRemoteMode()) << "the lent session was ended";
    EXPECT_EQ(test->ResetAutoRun(), S_OK);
}

TEST_F(TestRunTest, AutoRunTakesAndDropsWhatIsLent)
{
    ComPtr<CVORNTestElement> test = newTest(610);
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE) << "never run, never lent a session";
    EXPECT_EQ(test->ResetAutoRun(), S_OK) << "holding nothing";
    EXPECT_EQ(test->Session(), nullptr);

    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    // Set beforehand so that the check for false below proves that InitAutoRun clears it.
    test->SetStandalone(true);
    ASSERT_EQ(test->InitAutoRun(session.get(), link.get(), setup->interface<ITestSetup>()), S_OK);
    EXPECT_EQ(test->Session(), session.get());
    EXPECT_EQ(test->TestGuide(), link.get());
    EXPECT_EQ(test->Setup(), setup->interface<ITestSetup>());
    EXPECT_FALSE(test->Standalone());
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    // Nothing has run yet. Holding a lent session is enough for the element to count as not
    // stopped, and letting go of everything makes the session null again.
    EXPECT_EQ(stopped, VARIANT_FALSE);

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
    // The element is still given the link, but the link no longer passes calls on to the guide.
    // The run must record its result regardless.
    link->Disconnect();
    runStandalone(*test);
    EXPECT_TRUE(guide.calls.isEmpty());
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, CVORNResultData::Passed);
}

class NavigationTest : public RunFixture {};

TEST_F(NavigationTest, WithoutAGuideOrASetupTheNavigationOnlyChangesTheResult)
{
    // A child of a sequence holds neither once its run is over: what needs them is skipped.
    ComPtr<CVORNTestElement> test = execution_test::newTest(610);
    ComPtr<CVORNSequence> sequence = execution_test::newSequence(600);
    // Test and sequence are driven through the same interface, so both must accept each call with
    // S_OK while they hold neither guide nor setup.
    for (IVORNTest* object : {test->interface<IVORNTest>(), sequence->interface<IVORNTest>()}) {
        EXPECT_EQ(object->NextTest(), S_OK);
        EXPECT_EQ(object->PrevTest(), S_OK);
        // Neither element has run, so this call has to create the result it marks as Not
        // Applicable.
        EXPECT_EQ(object->NATest(), S_OK);
    }
    EXPECT_EQ(recorded(test->interface<ITestElement>()).status, CVORNResultData::NotApplicable);
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, CVORNResultData::NotApplicable);
    for (IVORNTest* object : {test->interface<IVORNTest>(), sequence->interface<IVORNTest>()})
        EXPECT_EQ(object->SkipTest(), S_OK);
    ComPtr<IResultData> result;
    // Having no result is not an error: the call succeeds and leaves the pointer null.
    EXPECT_EQ(test->get_Result(result.put()), S_OK);
    EXPECT_FALSE(result) << "skip removes the result";
}

} // namespace
