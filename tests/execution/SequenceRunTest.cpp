// A VORN sequence run through IVORNTest: its value and status from the children and its own
// limits, and whole runs against vorn-sim with one shared session, a stop and a tester that falls
// silent half-way.
#include "ExecutionTestSupport.h"
#include "RunFixture.h"
#include "SimulatorLog.h"

#include "platform/automation/Bstr.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using Status = CVORNResultData::StatusCode;

// Stands for an element that holds no result object at all. That is not the same as a result whose
// status is NotRun, which EmptySequenceKeepsItsResetResult expects.
constexpr LONG kNoResult = -1;

// A child as an earlier run left it: its status (kNoResult: no result) and the value of its
// measurement (none: no measurement).
struct Child {
    LONG status;
    std::optional<double> value;
};

// A host element that is no VORN test: the run loop passes over it, its result still counts.
ComPtr<ITestElement> foreignChild(const Child& child)
{
    ComPtr<ITestElementBase> element;
    // The class is looked up by its CLSID, so this works only with the classes registered, as main
    // does. The check is an EXPECT because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(CoCreateInstance(CLSID_TestElementBase, nullptr, CLSCTX_INPROC_SERVER, ITestElementBase::iid,
                               element.put_void()),
              S_OK);
    // A value counts only together with a status: beside kNoResult it is dropped, because no
    // result is made to hold it.
    if (child.status != kNoResult) {
        ComPtr<CVORNResultData> result = make<CVORNResultData>();
        result->SetStatus(child.status);
        if (child.value) {
            ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
            measurement->AddValue(Variant(*child.value), u"mA", u"", CVORNMeasurement::NoLimitKey);
            result->SetMeasurement(measurement.get());
        }
        EXPECT_EQ(element->putref_Result(result.get()), S_OK);
    }
    return element.as<ITestElement>();
}

// Own limits of a sequence: the example standard with a high limit of high.
void giveOwnLimit(ITestElement* sequence, double high)
{
    // ASSERT leaves only this helper, not the test that called it: after a failed step the caller
    // goes on, with the failure recorded. The limits go into the sequence's own ILimitData, so the
    // call has to come before the run.
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    // std::to_string writes six decimals, so a limit of 5 becomes High="5.000000" and 50 becomes
    // High="50.000000".
    const std::string xml = "<Standards><Standard AlphaName=\"EN 62353\" CompleteName=\"Medical electrical equipment - "
                            "Recurrent test and test after repair of medical electrical equipment\" Flags=\"1\">"
                            "<Limit Key=\"NO LIMIT KEY\" Unit=\"\" High=\"" +
                            std::to_string(high) + "\" /></Standard></Standards>";
    ASSERT_EQ(document->loadUtf8(xml), S_OK);
    ComPtr<IXmlElement> root;
    ASSERT_EQ(document->get_DocumentElement(root.put()), S_OK);
    ComPtr<ILimitData> limits;
    ASSERT_EQ(sequence->get_Limits(limits.put()), S_OK);
    ASSERT_EQ(limits->Load(root.get(), nullptr), S_OK);
}

// The filter, the children and the own limit go in; the status and the value are what the sequence
// must end with. An empty value means that no value is expected, and kNoResult as the status that
// no result is.
struct ResultCase {
    const char* name;
    LONG valueFilter;
    std::vector<Child> children;
    // The sequence's own high limit, if any.
    std::optional<double> high;
    LONG status;
    std::optional<double> value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ResultCase. It makes a failing case print by its name instead of as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out)
{
    *out << c.name;
}

class SequenceResultTest : public RunFixture, public ::testing::WithParamInterface<ResultCase> {};

// The children bring their results with them and are not performed, so the outcome depends only on
// the filter, what the children hold and the own limit. No tester is started.
TEST_P(SequenceResultTest, ValueByTheFilterAndStatusByTheChildrenAndOwnLimits)
{
    const ResultCase& c = GetParam();
    ComPtr<CVORNSequence> sequence = newSequence(600);
    sequence->ConfigurationData()->SetValueFilter(c.valueFilter);
    for (const Child& child : c.children)
        ASSERT_EQ(sequence->Add(foreignChild(child).get(), nullptr, 1), S_OK);
    if (c.high) giveOwnLimit(sequence->interface<ITestElement>(), *c.high);
    runStandalone(*sequence);

    const Recorded result = recorded(sequence->interface<ITestElement>());
    EXPECT_EQ(result.status, c.status);
    // The comparison is exact, and an empty expectation matches only an empty value. A value of
    // 0.153 must come back as the same double, which a cast to an integer on the way would break.
    EXPECT_EQ(result.value, c.value);
    // The children measured in mA, yet the sequence's unit stays empty: the filter takes over the
    // number without its unit.
    if (result.status != kNoResult) {
        EXPECT_EQ(result.unit, "");
        EXPECT_EQ(result.flags, "");
    }
    // The sequence is shown once in every case, also when it ends without a result.
    EXPECT_EQ(guide.calls, QStringList{"ShowResult 600"});
    EXPECT_EQ(elementsDone(), QStringList{"600"}) << "the foreign children are passed over";
}

// One failed child makes the sequence Failed, a passed child outweighs not applicable ones, and
// children without a result, not run or aborted add nothing. The own limit judges only a value
// that the filter picked: of 2.5 and 7 the maximum 7 exceeds 5, so passed children still give
// Failed, while NoValues and AllValues pass with 9 against 5 because they yield no value. A limit
// that is kept does not undo a failure: 4 is within 5, but its child failed.
const ResultCase resultCases[] = {
    {"no_values_passed_and_not_applicable", CVORNTestConfiguration::NoValues,
     {{Status::Passed, 1}, {Status::NotApplicable, {}}, {Status::NotApplicable, {}}}, {}, Status::Passed, {}},
    {"no_values_only_not_applicable", CVORNTestConfiguration::NoValues,
     {{Status::NotApplicable, {}}, {Status::NotApplicable, {}}}, {}, Status::NotApplicable, {}},
    {"no_values_one_failed", CVORNTestConfiguration::NoValues, {{Status::Passed, 1}, {Status::Failed, 9}}, {},
     Status::Failed, {}},
    {"no_values_ignores_own_limits", CVORNTestConfiguration::NoValues, {{Status::Passed, 9}}, 5, Status::Passed, {}},
    {"children_without_results_give_no_result", CVORNTestConfiguration::NoValues,
     {{kNoResult, {}}, {kNoResult, {}}}, {}, kNoResult, {}},
    {"not_run_and_aborted_are_ignored", CVORNTestConfiguration::AllValues,
     {{Status::NotRun, {}}, {Status::Aborted, {}}}, {}, kNoResult, {}},
    {"maximum_of_the_children_with_values", CVORNTestConfiguration::MaximumValue,
     {{Status::Passed, 2.5}, {Status::Passed, 7}, {kNoResult, {}}}, {}, Status::Passed, 7},
    {"maximum_keeps_its_fraction", CVORNTestConfiguration::MaximumValue, {{Status::Passed, 0.153}, {Status::Passed, 0.1}},
     {}, Status::Passed, 0.153},
    {"maximum_without_values_is_not_judged", CVORNTestConfiguration::MaximumValue,
     {{Status::Passed, {}}, {Status::NotApplicable, {}}}, 5, Status::Passed, {}},
    {"maximum_failing_own_limits_fails_passed_children", CVORNTestConfiguration::MaximumValue,
     {{Status::Passed, 2.5}, {Status::Passed, 7}}, 5, Status::Failed, 7},
    {"maximum_within_own_limits", CVORNTestConfiguration::MaximumValue, {{Status::Passed, 2.5}, {Status::Failed, 4}}, 5,
     Status::Failed, 4},
    {"minimum_of_the_children_with_values", CVORNTestConfiguration::MinimumValue,
     {{Status::Passed, 2.5}, {Status::Passed, -3}, {Status::Passed, 7}}, {}, Status::Passed, -3},
    {"all_values_is_not_judged", CVORNTestConfiguration::AllValues, {{Status::Passed, 9}}, 5, Status::Passed, {}},
    {"empty_sequence_keeps_no_result", CVORNTestConfiguration::MaximumValue, {}, {}, kNoResult, {}},
};

// Each row's name becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SequenceResultTest, ::testing::ValuesIn(resultCases),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

using SequenceEdgeTest = RunFixture;

// The run resets an existing result in place: Failed becomes NotRun and no value is left, but the
// object is still the one put in before, as the last comparison shows. A sequence that starts
// without a result does not get one.
TEST_F(SequenceEdgeTest, EmptySequenceKeepsItsResetResult)
{
    ComPtr<CVORNSequence> sequence = newSequence(600);
    ComPtr<CVORNResultData> earlier = make<CVORNResultData>();
    earlier->SetStatus(Status::Failed);
    earlier->SetMeasurement(make<CVORNMeasurement>().get());
    ASSERT_EQ(sequence->Base()->putref_Result(earlier.get()), S_OK);
    runStandalone(*sequence);
    const Recorded result = recorded(sequence->interface<ITestElement>());
    EXPECT_EQ(result.status, Status::NotRun);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(sequence->ResultData().get(), earlier.get());
}

// The refusal takes effect before anything else: the old result is removed, no child runs, and
// nothing is shown or reported as done. The tester is started so that an empty list of frames
// means nothing was sent, not that nobody was listening.
TEST_F(SequenceEdgeTest, RefusedSequenceLosesItsResultAndRunsNoChild)
{
    startTester();
    ComPtr<CVORNSequence> sequence = newSequence(600);
    ComPtr<CVORNTestElement> test = newTest(610, u"mA");
    ASSERT_EQ(sequence->Add(test->interface<ITestElement>(), nullptr, 1), S_OK);
    ASSERT_EQ(sequence->Base()->putref_Result(make<CVORNResultData>().get()), S_OK);
    setup->refuse(sequence->interface<ITestElement>());
    runStandalone(*sequence);
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, kNoResult);
    EXPECT_TRUE(elementsDone().isEmpty());
    EXPECT_TRUE(guide.calls.isEmpty());
    EXPECT_TRUE(received().isEmpty());
}

// Sequence 600: tests 610 and 620, group 400 with 410 and 420, test 630 and a foreign element.
class SequenceRunTest : public RunFixture {
protected:
    // Positions count from 1, and the tests below rely on them: in the sequence 1 is 610, 2 is
    // 620, 3 is the group, 4 is 630 and 5 the foreign element; in the group 1 is 410 and 2 is 420.
    // Another order here would change the expected frames and the order of the elements done.
    void SetUp() override
    {
        RunFixture::SetUp();
        sequence = newSequence(600);
        sequence->ConfigurationData()->SetValueFilter(CVORNTestConfiguration::MaximumValue);
        // The group keeps its default filter and ends with an empty value, so it adds nothing to
        // the maximum of the outer sequence.
        group = newSequence(400);
        for (LONG id : {610, 620}) add(sequence->interface<ITestContainer>(), newTest(id, u"uA"));
        for (LONG id : {410, 420}) add(group->interface<ITestContainer>(), newTest(id, u"mOhm"));
        ASSERT_EQ(sequence->Add(group->interface<ITestElement>(), nullptr, 1), S_OK);
        add(sequence->interface<ITestContainer>(), newTest(630, u"uA"));
        ASSERT_EQ(sequence->Add(foreignChild({kNoResult, {}}).get(), nullptr, 1), S_OK);
    }

    void add(ITestContainer* container, const ComPtr<CVORNTestElement>& test)
    {
        ASSERT_TRUE(test);
        ASSERT_EQ(container->Add(test->interface<ITestElement>(), nullptr, 1), S_OK);
    }

    ITestElement* child(ITestContainer* container, LONG index)
    {
        // The pointer is borrowed: the temporary ComPtr lets go at the end of this statement, so
        // the caller may use it only while the container still holds the element.
        return execution_test::itemOf(container, index).get();
    }
    LONG statusOf(ITestContainer* container, LONG index) { return recorded(child(container, index)).status; }

    ComPtr<CVORNSequence> sequence;
    ComPtr<CVORNSequence> group;
};

TEST_F(SequenceRunTest, OneSessionForTheWholeRunAndEveryChildRecorded)
{
    startTester();
    runStandalone(*sequence);

    // The 13 frames are IREM, a start and a result request for each of the five tests, then
    // STST,210,0 and EREM. Neither the group nor the foreign element sends a frame of its own.
    const QStringList frames = received(13);
    EXPECT_EQ(frames, (QStringList{"IREM", "STST,610,0", "GRES,610,0", "STST,620,0", "GRES,620,0", "STST,410,0",
                                   "GRES,410,0", "STST,420,0", "GRES,420,0", "STST,630,0", "GRES,630,0", "STST,210,0",
                                   "EREM"}));
    EXPECT_EQ(frames.count("IREM"), 1);
    EXPECT_EQ(frames.count("EREM"), 1);
    // The order is depth first: a sequence is done after its children, so 400 follows 420 and 600
    // comes last.
    EXPECT_EQ(elementsDone(), (QStringList{"610", "620", "410", "420", "400", "630", "600"}));
    EXPECT_EQ(guide.calls, (QStringList{"RefreshMtiData", "RefreshMtiData", "ShowResult 610", "ShowResult 620",
                                        "ShowResult 410", "ShowResult 420", "ShowResult 400", "ShowResult 630",
                                        "ShowResult 600"}));
    ITestContainer* top = sequence->interface<ITestContainer>();
    // Position 3 is left out because the group is checked by itself below, and position 5 because
    // the foreign element has no result.
    for (LONG index : {1, 2, 4}) EXPECT_EQ(statusOf(top, index), Status::Passed) << index;
    EXPECT_EQ(statusOf(group->interface<ITestContainer>(), 1), Status::Passed);
    EXPECT_EQ(recorded(child(group->interface<ITestContainer>(), 1)).value, 123) << "0.123 Ohm in mOhm";
    EXPECT_EQ(recorded(group->interface<ITestElement>()).status, Status::Passed);
    const Recorded own = recorded(sequence->interface<ITestElement>());
    EXPECT_EQ(own.status, Status::Passed);
    EXPECT_EQ(own.value, 250) << "the largest of 250, 250, the group's empty value and 250";
    EXPECT_EQ(sequence->Session(), nullptr);
    EXPECT_EQ(sequence->CurrentChild(), execution_test::itemOf(top, 5).get()) << "the loop went to the last child";
}

// The stop comes from inside the session's own notification, while RunTest is still on the stack:
// 620 has been started and its result not yet asked for. The run has to take that in, skip the
// result request and leave the loop.
TEST_F(SequenceRunTest, StopDuringTheSecondChildEndsItsSessionAndTheLoop)
{
    startTester();
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    CVORNInstrument::Subscription person = session->Subscribe({.ResultReceived = [&](LONG& state, SHORT test) {
        if (state == CVORNInstrument::csTestStarted && test == 620) {
            EXPECT_EQ(sequence->StopTest(), S_OK);
        }
    }});
    // The session is lent instead of using runStandalone, so that the test can subscribe to it
    // before the run. InitAutoRun has to come before RunTest, and ResetAutoRun is its counterpart
    // at the end.
    ASSERT_EQ(sequence->InitAutoRun(session.get(), link.get(), setup->interface<ITestSetup>()), S_OK);
    EXPECT_EQ(sequence->RunTest(), S_OK);

    // GRES,620,0 is missing, but STST,210,0 and EREM still close the session as after a full run.
    EXPECT_EQ(received(6), (QStringList{"IREM", "STST,610,0", "GRES,610,0", "STST,620,0", "STST,210,0", "EREM"}));
    ITestContainer* top = sequence->interface<ITestContainer>();
    EXPECT_EQ(statusOf(top, 1), Status::Passed) << "what was recorded before the stop stays";
    EXPECT_EQ(statusOf(top, 2), kNoResult);
    EXPECT_EQ(statusOf(group->interface<ITestContainer>(), 1), kNoResult);
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, kNoResult) << "not worked out";
    // The stopped child and the sequence are reported as done all the same; the group and 630 were
    // not reached and so do not appear.
    EXPECT_EQ(elementsDone(), (QStringList{"610", "620", "600"}));
    EXPECT_EQ(guide.calls.last(), "ShowResult 600");
    EXPECT_EQ(sequence->CurrentChild(), child(top, 2));
    // The stop ends remote mode although the session was only lent to the sequence.
    EXPECT_FALSE(session->inRemoteMode());
    EXPECT_EQ(sequence->ResetAutoRun(), S_OK);
}

// SIGSTOP freezes the simulator without closing its connection, so the host meets silence and not
// a hang-up. The freeze falls after 610 is shown, which makes 620 the first test without an
// answer.
TEST_F(SequenceRunTest, SilentTesterAtTheSecondChildShowsOneMessageAndSendsNothingMore)
{
    const QString trace = m_folder.filePath(QStringLiteral("comms.trace"));
    // A frozen process logs nothing, so the frames are read from the trace of what was sent. The
    // variable is cleared after the run so that later tests in this process do not inherit it.
    qputenv("VELMO_COMMS_TRACE", trace.toLocal8Bit());
    startTester();
    // The tester stops answering once the first result is shown.
    guide.hook = [&](const QString& call) {
        // The process must be woken with SIGCONT after the run, since a stopped process does not
        // handle an ordinary termination signal until it continues.
        if (call == "ShowResult 610") ::kill(static_cast<pid_t>(m_tester->pid()), SIGSTOP);
    };
    markCauses();
    runStandalone(*sequence);
    ::kill(static_cast<pid_t>(m_tester->pid()), SIGCONT);
    qunsetenv("VELMO_COMMS_TRACE");

    EXPECT_EQ(prompts().size(), 1);
    // Only 610 was measured; 620, 410, 420 and 630 are missing, hence 4 of 5. The tests inside the
    // group are counted singly, while the group itself and the foreign element are not counted.
    EXPECT_EQ(causes(vorn::kCauseIncomplete), QStringList{"VORN test 600: 4 of 5 tests were not measured"});
    ASSERT_TRUE(QFile::exists(trace));
    // The start of 620 goes out three times, one attempt and two repeats, before the run gives up.
    EXPECT_EQ(SimulatorLog::texts(trace, "TX"), (QStringList{"IREM", "STST,610,0", "GRES,610,0", "STST,620,0", "STST,620,0", "STST,620,0"}))
        << "no end of session to a tester that does not answer";
    ITestContainer* top = sequence->interface<ITestContainer>();
    EXPECT_EQ(statusOf(top, 1), Status::Passed);
    EXPECT_EQ(statusOf(top, 2), kNoResult);
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, kNoResult)
        << "worked out from what ran: no pass while tests were not measured";
    EXPECT_EQ(elementsDone(), (QStringList{"610", "620", "600"}));
    EXPECT_EQ(sequence->Session(), nullptr);
}

TEST_F(SequenceRunTest, NestedSequenceKeepsTheLentSessionUnlessAChildStopped)
{
    ComPtr<CVORNSequence> empty = newSequence(500);
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    // Begins with the opposite of the expected answer, so a call that leaves the variable
    // untouched is noticed.
    VARIANT_BOOL stopped = VARIANT_TRUE;
    ASSERT_EQ(empty->InitAutoRun(session.get(), nullptr, setup->interface<ITestSetup>()), S_OK);
    EXPECT_EQ(empty->RunTest(), S_OK);
    EXPECT_EQ(empty->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_FALSE) << "a nested sequence keeps the lent session";
    EXPECT_EQ(empty->ResetAutoRun(), S_OK);
    EXPECT_EQ(empty->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    EXPECT_EQ(empty->ResetAutoRun(), S_OK) << "holding nothing";

    // No port for the tester: the group's first child stops, and the group with it.
    ASSERT_EQ(group->InitAutoRun(session.get(), nullptr, setup->interface<ITestSetup>()), S_OK);
    EXPECT_EQ(group->RunTest(), S_OK);
    EXPECT_EQ(group->get_Stopped(&stopped), S_OK);
    EXPECT_EQ(stopped, VARIANT_TRUE);
    // The list covers both runs of this test: 500 from the empty sequence, then 410 and 400. 420
    // is absent because the stop at 410 ended the group's loop.
    EXPECT_EQ(elementsDone(), (QStringList{"500", "410", "400"}));
    EXPECT_EQ(group->ResetAutoRun(), S_OK);
}

// The group ends at 420, and the outer loop has to notice this and end too instead of going on to
// 630.
TEST_F(SequenceRunTest, SilentTesterInsideANestedGroupEndsTheWholeRunWithOneMessage)
{
    startTester();
    // The causes known when each sequence is shown, which is before it is done.
    QStringList causesWhenShown;
    // Each sequence shown overwrites the list, so the final comparison sees the causes known when
    // 600 was shown. Both must be there by then.
    guide.hook = [&](const QString& call) {
        if (call == "ShowResult 410") ::kill(static_cast<pid_t>(m_tester->pid()), SIGSTOP);
        if (call == "ShowResult 400" || call == "ShowResult 600") causesWhenShown = causes(vorn::kCauseIncomplete);
    };
    markCauses();
    runStandalone(*sequence);
    ::kill(static_cast<pid_t>(m_tester->pid()), SIGCONT);

    EXPECT_EQ(prompts().size(), 1) << "not once more for test 630";
    // The group lacks 420, which is 1 of 2. The outer sequence lacks 420 and 630, which is 2 of 5,
    // because it counts the group's tests as well.
    const QStringList incomplete{"VORN test 400: 1 of 2 tests was not measured",
                                 "VORN test 600: 2 of 5 tests were not measured"};
    EXPECT_EQ(causes(vorn::kCauseIncomplete), incomplete);
    EXPECT_EQ(causesWhenShown, incomplete);
    EXPECT_EQ(elementsDone(), (QStringList{"610", "620", "410", "420", "400", "600"}));
    ITestContainer* top = sequence->interface<ITestContainer>();
    EXPECT_EQ(statusOf(top, 4), kNoResult) << "630 did not run";
    EXPECT_EQ(statusOf(group->interface<ITestContainer>(), 1), Status::Passed);
    EXPECT_EQ(statusOf(group->interface<ITestContainer>(), 2), kNoResult) << "420 got no answer";
    EXPECT_EQ(recorded(group->interface<ITestElement>()).status, kNoResult) << "no pass with 420 not measured";
    EXPECT_EQ(recorded(sequence->interface<ITestElement>()).status, kNoResult);
    EXPECT_EQ(sequence->CurrentChild(), child(top, 3));
}

// A protective-earth sequence (the largest value of 410 and 420, its own high limit 50 mOhm)
// against a tester that may hang up after the first test: whether it passes, fails or has no
// result, and the cause it reports.
struct EarthCase {
    const char* name;
    // The readings of 410 and 420 in Ohm (the children's own limit is 300 mOhm).
    const char* earthLow;
    // The reading of 420, the second test; in the rows below it is the smaller of the two.
    const char* earthHigh;
    // The tester hangs up after that many commands (0: never).
    int hangUpAfter;
    // The sequence inside a group of its own, beside test 610.
    bool nested;
    // Expected of the sequence that is performed, which is the outer one when nested.
    LONG status;
    QStringList incomplete;
};

void PrintTo(const EarthCase& c, std::ostream* out)
{
    *out << c.name;
}

class EarthSequenceTest : public RunFixture, public ::testing::WithParamInterface<EarthCase> {};

// All readings are within the children's 300 mOhm, so each child that is measured passes and the
// sequence's own 50 mOhm decides: 0.073 Ohm is 73 mOhm and fails, 0.040 Ohm is 40 mOhm and passes.
TEST_P(EarthSequenceTest, PassesOnlyWithEveryTestMeasured)
{
    const EarthCase& c = GetParam();
    QStringList options{"--reading", QStringLiteral("410=%1,0,Ohm").arg(c.earthLow), "--reading",
                        QStringLiteral("420=%1,0,Ohm").arg(c.earthHigh)};
    if (c.hangUpAfter > 0) options << "--hangup-after" << QString::number(c.hangUpAfter);
    startTester(options);
    ComPtr<CVORNSequence> earth = newSequence(400);
    earth->ConfigurationData()->SetValueFilter(CVORNTestConfiguration::MaximumValue);
    giveOwnLimit(earth->interface<ITestElement>(), 50);
    for (LONG id : {410, 420})
        ASSERT_EQ(earth->Add(newTest(id, u"mOhm")->interface<ITestElement>(), nullptr, 1), S_OK);
    // What is run and judged may be the outer sequence, while earth remains the one whose children
    // are read below. It is added before 610, so that the hang-up falls inside the group.
    ComPtr<CVORNSequence> performed = earth;
    if (c.nested) {
        performed = newSequence(600);
        ASSERT_EQ(performed->Add(earth->interface<ITestElement>(), nullptr, 1), S_OK);
        ASSERT_EQ(performed->Add(newTest(610, u"uA")->interface<ITestElement>(), nullptr, 1), S_OK);
    }
    markCauses();
    runStandalone(*performed);

    ITestContainer* tests = earth->interface<ITestContainer>();
    EXPECT_EQ(recorded(execution_test::itemOf(tests, 1).get()).status, Status::Passed);
    EXPECT_EQ(recorded(execution_test::itemOf(tests, 2).get()).status,
              c.hangUpAfter > 0 ? kNoResult : Status::Passed);
    EXPECT_EQ(recorded(performed->interface<ITestElement>()).status, c.status);
    EXPECT_EQ(causes(vorn::kCauseIncomplete), c.incomplete);
    EXPECT_EQ(prompts().size(), c.hangUpAfter > 0 ? 1 : 0) << "the tester that hung up, once";
    EXPECT_EQ(elementsDone().last(), QString::number(c.nested ? 600 : 400));
}

// A hang-up after 3 commands lets IREM, STST and GRES for 410 through and leaves 420 unmeasured.
// With 40 mOhm no pass is given, because 420 might still have exceeded 50. With 73 mOhm the
// failure stands whatever 420 would have read, so it is kept and no cause is reported. Nested, 400
// lacks 420 (1 of 2) and 600 lacks 420 and 610 (2 of 3).
const EarthCase earthCases[] = {
    {"both_pass_but_the_largest_exceeds_the_own_limit", "0.073", "0.040", 0, false, Status::Failed, {}},
    {"both_pass_within_the_own_limit", "0.040", "0.030", 0, false, Status::Passed, {}},
    {"hang_up_after_the_first_test_leaves_no_result", "0.040", "0.030", 3, false, kNoResult,
     {"VORN test 400: 1 of 2 tests was not measured"}},
    {"hang_up_after_a_first_test_over_the_own_limit_stays_failed", "0.073", "0.030", 3, false, Status::Failed, {}},
    {"hang_up_in_a_nested_group_leaves_neither_a_result", "0.040", "0.030", 3, true, kNoResult,
     {"VORN test 400: 1 of 2 tests was not measured", "VORN test 600: 2 of 3 tests were not measured"}},
};

INSTANTIATE_TEST_SUITE_P(Earth, EarthSequenceTest, ::testing::ValuesIn(earthCases),
                         [](const ::testing::TestParamInfo<EarthCase>& info) { return std::string(info.param.name); });

} // namespace
