// The run engine over fake top-level elements: the order of performances that the next steps make,
// what becomes of each element, the listener's calls, failing performances and an interruption.
#include "FakeRunElement.h"

#include "workbench/framework/TestSetup.h"
#include "workbench/run/RunEngine.h"
#include "workbench/run/RunSetup.h"
#include "workbench/run/RunStandards.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/ErrorService.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using fakes::FakeRunElement;
using workbench::RunEngine;
using workbench::RunSetup;
using Disposition = RunEngine::Disposition;
using Ending = RunEngine::Ending;

// One row of the table test. The keys of steps and the places in dispositions are positions among
// three elements, which the journal knows as a, b and c.
struct StepCase {
    const char* name;
    // The next steps each element tells, performance by performance.
    std::map<int, std::deque<LONG>> steps;
    std::vector<std::string> performed;
    Ending ending;
    // The last disposition of each element, not one for each performance. Only the places listed
    // here are compared, so a shorter list would leave the remaining elements unchecked.
    std::vector<Disposition> dispositions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunEngineStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(RunEngineStepTest, FollowsTheNextSteps)
{
    const StepCase& c = GetParam();
    std::vector<std::string> journal;
    std::vector<ComPtr<ITestElement>> elements;
    for (int i = 0; i < 3; ++i) {
        // The position gives the name: 0 is "a", 1 is "b", 2 is "c". The fakes write into the
        // journal while the run goes on, so it is declared before them and outlives them.
        const ComPtr<FakeRunElement> element = make<FakeRunElement>(std::string(1, static_cast<char>('a' + i)), journal);
        // An element without an entry keeps the steps the fake starts with, and the cases count on
        // those meaning next.
        if (const auto found = c.steps.find(i); found != c.steps.end()) element->steps = found->second;
        elements.emplace_back(element);
    }
    const ComPtr<workbench::TestSetup> host = make<workbench::TestSetup>();
    // The host's setup stays in a variable of its own because it is asked at the end what reached
    // it through the wrapping RunSetup.
    const ComPtr<RunSetup> setup = make<RunSetup>(host, workbench::RunStandards::collection({}));
    std::vector<std::string> heard;
    RunEngine::Listener listener;
    listener.starting = [&](std::size_t index) { heard.push_back("start " + std::to_string(index)); };
    listener.finished = [&](std::size_t index, Disposition) { heard.push_back("end " + std::to_string(index)); };
    RunEngine engine(elements, setup, listener);

    EXPECT_EQ(engine.run(), c.ending);
    EXPECT_EQ(journal, c.performed);
    for (std::size_t i = 0; i < c.dispositions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(engine.disposition(i), c.dispositions[i]);
    }
    // AllNext makes three performances and so six entries, with the starts at places 0, 2 and 4.
    // The loop looks only at those even places.
    ASSERT_EQ(heard.size(), 2 * journal.size()) << "a start and an end for every performance";
    for (std::size_t i = 0; i < heard.size(); i += 2) EXPECT_EQ(heard[i].substr(0, 6), "start ");
    // The element being performed must be forgotten whichever way the run ended, so this also
    // holds for the aborted case.
    EXPECT_EQ(engine.current(), nullptr);
    // The host's setup heard every step and every element done.
    EXPECT_EQ(host->elementsDone().size(), journal.size());
    host->clearElementsDone();
}

// In the steps, 0 goes on, 1 goes back, 2 aborts, 3 skips and 4 is not applicable; 4 and the
// unknown 7 both leave Done. In SkippedThenRedoneAfterPrevious, a tells 3 and is Skipped, b tells
// 1 and sends the run back, a then tells 0 and its Skipped becomes Done, b tells 0 and c follows.
// The disposition is thus that of the latest performance.
const StepCase stepCases[] = {
    {"AllNext", {}, {"perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Done, Disposition::Done, Disposition::Done}},
    {"PreviousPerformsTheOneBeforeAgain", {{1, {1, 0}}}, {"perform a", "perform b", "perform a", "perform b", "perform c"},
     Ending::Complete, {Disposition::Done, Disposition::Done, Disposition::Done}},
    {"PreviousOnTheFirstStaysThere", {{0, {1, 0}}}, {"perform a", "perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Done, Disposition::Done, Disposition::Done}},
    {"AbortEndsTheProcedure", {{1, {2}}}, {"perform a", "perform b"}, Ending::Aborted,
     {Disposition::Done, Disposition::Aborted, Disposition::NotRun}},
    {"SkipGoesOn", {{0, {3}}}, {"perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Skipped, Disposition::Done, Disposition::Done}},
    {"NotApplicableGoesOn", {{2, {4}}}, {"perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Done, Disposition::Done, Disposition::Done}},
    {"SkippedThenRedoneAfterPrevious", {{0, {3, 0}}, {1, {1, 0}}},
     {"perform a", "perform b", "perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Done, Disposition::Done, Disposition::Done}},
    {"AnUnknownStepCountsAsNext", {{0, {7}}}, {"perform a", "perform b", "perform c"}, Ending::Complete,
     {Disposition::Done, Disposition::Done, Disposition::Done}},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, RunEngineStepTest, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class RunEngineTest : public testing::Test {
protected:
    // The order of the calls sets the positions the engine reports. The returned pointer is the
    // same object as the one in elements, so a test can still set its steps or answer after adding
    // it.
    ComPtr<FakeRunElement> add(const char* name)
    {
        const ComPtr<FakeRunElement> element = make<FakeRunElement>(name, journal);
        elements.emplace_back(element);
        return element;
    }

    // Declared before elements because members are destroyed in reverse order, so the journal is
    // still there while the fakes are released.
    std::vector<std::string> journal;
    std::vector<ComPtr<ITestElement>> elements;
    ComPtr<RunSetup> setup = make<RunSetup>(make<workbench::TestSetup>(), workbench::RunStandards::collection({}));
};

TEST_F(RunEngineTest, TheNextStepIsResetBeforeEachPerformance)
{
    // b tells no step at all: a window closed by its title bar. The step a told must not carry over.
    add("a")->steps = {4};
    add("b");
    add("c");
    // A listener without callbacks is allowed: calling an empty std::function would throw, so the
    // engine has to check each one first.
    RunEngine engine(elements, setup, {});
    EXPECT_EQ(engine.run(), Ending::Complete);
    EXPECT_EQ(journal, (std::vector<std::string>{"perform a", "perform b", "perform c"}));
}

TEST_F(RunEngineTest, AFailingPerformanceIsToldAndTheRunGoesOn)
{
    // The fake notes its performance even when it answers with a failure code, which is why
    // "perform a" is still expected in the journal.
    add("a")->answer = E_NOTIMPL;
    add("b");
    std::vector<std::pair<std::size_t, HRESULT>> failures;
    RunEngine::Listener listener;
    listener.failed = [&](std::size_t index, HRESULT code) { failures.emplace_back(index, code); };
    RunEngine engine(elements, setup, listener);
    EXPECT_EQ(engine.run(), Ending::Complete);
    EXPECT_EQ(journal, (std::vector<std::string>{"perform a", "perform b"}));
    // An assertion that stops the test, since the next line reads the first entry.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], std::make_pair(std::size_t{0}, E_NOTIMPL));
}

TEST_F(RunEngineTest, AnInterruptionEndsTheRunAfterTheElementBeingPerformed)
{
    // The callback of b is written before the engine exists, so it reaches the engine through this
    // pointer, which must be set before run().
    RunEngine* running = nullptr;
    const ComPtr<FakeRunElement> a = add("a");
    const ComPtr<FakeRunElement> b = add("b");
    add("c");
    ITestElement* currentDuringB = nullptr;
    b->during = [&] {
        currentDuringB = running->current();
        running->interrupt();
    };
    std::vector<std::size_t> finished;
    RunEngine::Listener listener;
    listener.finished = [&](std::size_t index, Disposition) { finished.push_back(index); };
    RunEngine engine(elements, setup, listener);
    running = &engine;
    // The interruption arrives in the middle of b's performance. That performance is completed and
    // its end is told, and only then does the run stop, so c is never started and stays NotRun.
    EXPECT_EQ(engine.run(), Ending::Interrupted);
    EXPECT_EQ(journal, (std::vector<std::string>{"perform a", "perform b"}));
    EXPECT_EQ(currentDuringB, static_cast<ITestElement*>(b.get()));
    EXPECT_EQ(finished, (std::vector<std::size_t>{0, 1})) << "the interrupted element is still stored";
    EXPECT_EQ(engine.disposition(2), Disposition::NotRun);
}

TEST_F(RunEngineTest, TheSetupTellsEachElementDoneAtOnce)
{
    // Results are stored when an element says it is done, also inside a performance.
    std::vector<std::string> order;
    // This callback fires from within the performance, while the listener's finished comes after
    // it has returned. Exactly one "done" is expected, so the element's own call must not be told
    // a second time.
    setup->onElementDone([&](ITestElement*) { order.push_back("done"); });
    add("a");
    RunEngine::Listener listener;
    listener.finished = [&](std::size_t, Disposition) { order.push_back("finished"); };
    RunEngine engine(elements, setup, listener);
    engine.run();
    EXPECT_EQ(order, (std::vector<std::string>{"done", "finished"}));
}

TEST_F(RunEngineTest, TheSetupAnswersTheRunsStandardsAndLetsEveryElementRunWhenTheHostCannotSay)
{
    const auto chosen = workbench::RunStandards::collection({{"EN 62353", "Recurrent test"}});
    // No host's setup at all: the standards come from the run itself, CanRun falls back to yes,
    // and the instruments, for which there is no substitute, are answered with E_NOTIMPL.
    const ComPtr<RunSetup> own = make<RunSetup>(nullptr, chosen);
    ComPtr<IStandardCollection> standards;
    ASSERT_EQ(own->get_SelectedStandards(standards.put()), S_OK);
    EXPECT_EQ(standards.get(), static_cast<IStandardCollection*>(chosen.get()));
    // Starts as the opposite of the expected answer, so the check passes only if CanRun really
    // writes it.
    VARIANT_BOOL may = VARIANT_FALSE;
    ASSERT_EQ(own->CanRun(nullptr, &may), S_OK);
    EXPECT_EQ(may, VARIANT_TRUE);
    ComPtr<IMtiList> instruments;
    EXPECT_EQ(own->get_Instruments(instruments.put()), E_NOTIMPL);

    // With the host's setup: it refuses what the run told it to.
    const ComPtr<workbench::TestSetup> host = make<workbench::TestSetup>();
    const ComPtr<FakeRunElement> refused = add("refused");
    // The refusal is recorded in the host's setup, and the wrapper has to pass the question on to
    // find it. The variable still holds VARIANT_TRUE from above, so VARIANT_FALSE must come from
    // this call.
    host->refuse(refused.get());
    const ComPtr<RunSetup> wrapped = make<RunSetup>(host, chosen);
    ASSERT_EQ(wrapped->CanRun(refused.get(), &may), S_OK);
    EXPECT_EQ(may, VARIANT_FALSE);
    ASSERT_EQ(wrapped->get_Instruments(instruments.put()), S_OK);
    EXPECT_TRUE(instruments);
}

// The cause contract: whatever the plug-in reports to the error service while an element runs
// belongs to the next element that says it is done, or, left over when the performance returns,
// to the top-level element; a new performance replaces the causes of the last.
TEST_F(RunEngineTest, TheSetupTakesTheReportsOfEachElementAsItsCauses)
{
    // The shared instance is needed here: the setup is never handed an error service, so reports
    // made to a separate one would not reach it.
    const ComPtr<workbench::ErrorService> errors = workbench::HostServiceInstances::instance<workbench::ErrorService>();
    const auto report = [&](HRESULT code, const char16_t* text) {
        // A failed assertion leaves only this lambda, not the test. The temporary strings live
        // until the call has returned.
        ASSERT_EQ(errors->ReportError(code, Bstr(u"VORN test 410").get(), Bstr(text).get(), Bstr(u"CVORNTestElement").get()), S_OK);
    };
    // Made before any performance, so it must not turn up among the causes of any element.
    report(E_FAIL, u"before the run");
    const ComPtr<FakeRunElement> sequence = add("sequence");
    const ComPtr<FakeRunElement> child = make<FakeRunElement>("child", journal);
    const ComPtr<FakeRunElement> silent = add("silent");
    int performance = 0;
    sequence->steps = {0, 0};
    // In the first performance the child takes "the tester did not answer", and the later E_ABORT
    // is left for the sequence. In the second, "again" replaces the child's cause and nothing is
    // left over, so the sequence ends with none.
    sequence->during = [&] {
        ++performance;
        report(E_FAIL, performance == 1 ? u"the tester did not answer" : u"again");
        ASSERT_EQ(setup->ElementDone(child.get()), S_OK);
        if (performance == 1) report(E_ABORT, u"a child was not measured");
    };
    // It never says it is done, so its report can reach it only when its performance returns.
    silent->tellsDone = false;
    // The first step sends the run back to the sequence, which gives both elements a second
    // performance. "stopped" is reported twice but must be kept once.
    silent->steps = {1, 0};
    silent->during = [&] { report(E_UNEXPECTED, u"stopped"); };
    RunEngine engine(elements, setup, {});
    EXPECT_EQ(engine.run(), Ending::Complete);
    EXPECT_EQ(journal, (std::vector<std::string>{"perform sequence", "perform silent", "perform sequence", "perform silent"}));

    const workbench::RunCauses& causes = setup->causes();
    EXPECT_EQ(causes.of(child.get()), (std::vector<workbench::Cause>{{E_FAIL, QStringLiteral("again")}}));
    EXPECT_TRUE(causes.of(sequence.get()).empty()) << "the second performance reported nothing for the sequence itself";
    EXPECT_EQ(causes.of(silent.get()), (std::vector<workbench::Cause>{{E_UNEXPECTED, QStringLiteral("stopped")}}))
        << "left over when its Perform returned, once for its last performance";
}

TEST(ErrorServiceMarkTest, ReportsSinceAMarkAreTheLaterOnesAsFarAsTheyAreKept)
{
    // A fresh service rather than the shared instance, so that reports from other tests do not
    // count.
    const ComPtr<workbench::ErrorService> errors = make<workbench::ErrorService>();
    const auto report = [&](int number) {
        ASSERT_EQ(errors->ReportError(E_FAIL, Bstr(u"s").get(), Bstr(QString::number(number).toStdU16String()).get(),
                                      Bstr(u"c").get()),
                  S_OK);
    };
    report(1);
    // The mark is the number of reports so far, here 1, so the reports numbered 2 and 3 come after
    // it.
    const std::uint64_t mark = errors->reportCount();
    EXPECT_TRUE(errors->reportsSince(mark).empty());
    report(2);
    report(3);
    ASSERT_EQ(errors->reportsSince(mark).size(), 2u);
    EXPECT_EQ(errors->reportsSince(mark).front().description, u"2");
    // This makes as many further reports as the service keeps, which pushes out 2 and 3 although
    // they are later than the mark. If it kept 10, the loop would report 4 to 13: twelve since the
    // mark, of which ten remain and the last is "13".
    for (int number = 4; number < 4 + static_cast<int>(workbench::ErrorService::kept_reports); ++number) report(number);
    const std::vector<workbench::ErrorService::Report> kept = errors->reportsSince(mark);
    EXPECT_EQ(kept.size(), workbench::ErrorService::kept_reports) << "the dropped ones are gone";
    EXPECT_EQ(kept.back().description, QString::number(3 + workbench::ErrorService::kept_reports).toStdU16String());
}

} // namespace
