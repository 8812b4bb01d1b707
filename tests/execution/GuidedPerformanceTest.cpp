// Performing tests and sequences in the test guide window against the simulator, driven through
// the toolbar's and the prompts' buttons as a person drives them.
#include "GuideFixture.h"
#include "ScopedEnvironment.h"
#include "SimulatorLog.h"

#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "workbench/framework/ServiceRecord.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/ErrorService.h"

#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/controls/CommandBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <ostream>

namespace {

using workbench::CommandBar;

// isHidden asks whether the button itself was hidden, whatever its window is doing, and a button
// that does not exist counts as not offered.
bool offered(QWidget* window, int id)
{
    QPushButton* button = GuideFixture::command(window, id);
    return button && !button->isHidden();
}

// The letter of the service record of the element's result; nothing without a record.
std::optional<QString> serviceLetterOf(ITestElement* element)
{
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) return std::nullopt;
    ComPtr<IServiceRecord> record;
    EXPECT_EQ(result->get_ServiceRecord(record.put()), S_OK);
    // Without a record own is null, and the caller gets nothing instead of a letter; the abort
    // cases rely on that to tell a removed record from one with the letter P.
    const ComPtr<workbench::ServiceRecord> own = query_class<workbench::ServiceRecord>(record.get());
    if (!own) return std::nullopt;
    const std::u16string letter = own->letter();
    return QString::fromUtf16(letter.data(), static_cast<qsizetype>(letter.size()));
}

class GuidedPerformanceTest : public GuideFixture {};

// One button does two jobs here: command 202 starts the run in the first step and, once the test
// has passed, moves on in the second. idleAfterRun holds the second step back until the guide is
// no longer busy and the toolbar has left run state 1, so the status word and the button's text
// are read after the run, not during it.
TEST_F(GuidedPerformanceTest, ASingleTestRunsPassesAndMovesOnFromTheRunButton)
{
    startTester();
    const auto test = newTest(410, u"Protective earth - 10 A");
    QString caption;
    QString afterRun;
    QString runCaption;
    m_script
        .then("FTestGuide",
              [&](QWidget* w) {
                  caption = w->windowTitle();
                  EXPECT_TRUE(command(w, 202)->isEnabled());
                  ModalScript::click(w, "cmd202");
              })
        .then("FTestGuide",
              [&](QWidget* w) {
                  afterRun = statusWord(w);
                  runCaption = command(w, 202)->text();
                  EXPECT_EQ(toolbarOf(w)->runState(), 2);
                  EXPECT_TRUE(command(w, 900)->isEnabled());
                  EXPECT_TRUE(toolbarOf(w)->statusText().isEmpty());
                  EXPECT_EQ(rowNames(w), QStringList{"Protective earth - 10 A"});
                  ModalScript::click(w, "cmd202");
              },
              idleAfterRun);
    perform(element(test.get()));

    EXPECT_EQ(caption, QStringLiteral("Protective earth - 10 A"));
    EXPECT_EQ(afterRun, QStringLiteral("Passed"));
    EXPECT_EQ(runCaption, QStringLiteral("&Next")) << "the run button moves on once the test passed";
    EXPECT_EQ(statusOf(element(test.get())), 1);
    EXPECT_EQ(m_setup->nextStep(), 0);
    EXPECT_FALSE(test->Standalone());
    const QStringList words = received();
    // The size is asserted, not merely expected, since front and back need a filled list. Four is
    // the least that the checks below allow: IREM first, a STST, one GRES, and EREM last.
    ASSERT_GE(words.size(), 4);
    EXPECT_EQ(words.front(), QStringLiteral("IREM"));
    EXPECT_TRUE(words.filter(QStringLiteral("STST,410,")).size() >= 1);
    EXPECT_TRUE(words.filter(QStringLiteral("GRES,410,")).size() == 1);
    EXPECT_EQ(words.back(), QStringLiteral("EREM"));
}

// Not applicable and Skip each follow their own option bit. The bits 4 and 8 are leads and must
// not bring up either button, while an element without a configuration, marked by -1 in the table,
// offers both.
TEST_F(GuidedPerformanceTest, TheTestsOptionsDecideWhetherSkipAndNotApplicableAreOffered)
{
    struct Case {
        const char* label;
        LONG options;
        bool notApplicable;
        bool skip;
    };
    constexpr Case cases[] = {
        {"both options", CVORNTestConfiguration::NAButton | CVORNTestConfiguration::SkipButton, true, true},
        {"no not applicable option", CVORNTestConfiguration::SkipButton, false, true},
        {"no skip option", CVORNTestConfiguration::NAButton, true, false},
        {"neither", 0, false, false},
        {"leads only", 4 | 8, false, false},
        {"no configuration of the plug-in's: all offered", -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto test = newTest(410);
        if (c.options >= 0)
            test->ConfigurationData()->SetOptions(c.options);
        else
            ASSERT_EQ(test->Base()->putref_Configuration(nullptr), S_OK);
        bool notApplicable = false;
        bool skip = false;
        bool hiddenCommand = true;
        m_script.then("FTestGuide", [&](QWidget* w) {
            notApplicable = offered(w, 301);
            skip = offered(w, 302);
            hiddenCommand = !offered(w, 501);
            EXPECT_TRUE(offered(w, 900));
            EXPECT_EQ(command(w, 900)->text(), QStringLiteral("Calibrate..."));
            // Command 103 closes the guide without a run, so no simulator is started here and the
            // next step ends at 0.
            ModalScript::click(w, "cmd103");
        });
        perform(element(test.get()));
        EXPECT_EQ(notApplicable, c.notApplicable);
        EXPECT_EQ(skip, c.skip);
        EXPECT_TRUE(hiddenCommand);
        EXPECT_EQ(m_setup->nextStep(), 0);
    }
}

// A yes gives next step 2, but the status differs: a test becomes 4, a sequence goes back to 0. A
// no leaves the earlier pass and its record alone, and command 103 then closes the guide with next
// step 0.
TEST_F(GuidedPerformanceTest, AbortAsksFirstAndOnYesEndsTheTestOrSequence)
{
    struct Case {
        const char* label;
        bool sequence;
        Qt::Key answer;
        std::optional<LONG> status;
        LONG nextStep;
    };
    const Case cases[] = {
        {"test, yes", false, Qt::Key_Y, 4, 2},
        {"test, no", false, Qt::Key_N, 1, 0},
        {"sequence, yes: counts as not run", true, Qt::Key_Y, 0, 2},
        {"sequence, no", true, Qt::Key_N, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new setup for each case keeps the next step and the finished elements of one case from
        // showing up in the next.
        newSetup();
        ComPtr<ITestElement> performed;
        ComPtr<CVORNTestElement> test = newTest(410);
        ComPtr<CVORNSequence> sequence;
        if (c.sequence) {
            sequence = newSequence(100);
            add(sequence.get(), element(test.get()));
            performed = ComPtr<ITestElement>(element(sequence.get()));
        } else {
            performed = ComPtr<ITestElement>(element(test.get()));
        }
        // A pass that was there before, with its service record, to see what the abort does to it.
        ComPtr<CVORNResultData> earlier = make<CVORNResultData>();
        earlier->SetStatus(1);
        if (c.sequence)
            ASSERT_EQ(sequence->Base()->putref_Result(earlier.get()), S_OK);
        else
            ASSERT_EQ(test->Base()->putref_Result(earlier.get()), S_OK);
        earlier->BuildServiceRecord(performed.get());
        // Without this check, a record that was never built would look the same as one the abort
        // removed.
        ASSERT_EQ(serviceLetterOf(performed.get()), QStringLiteral("P"));

        // A marker that is neither null nor a real window, and is compared but not dereferenced.
        // The sequence case expects a null owner, so a null start value would pass even if the
        // prompt had not been seen.
        QWidget* promptOwner = reinterpret_cast<QWidget*>(1);
        QWidget* guideWindow = nullptr;
        bool stillShown = false;
        m_script
            .then("FTestGuide",
                  [&](QWidget* w) {
                      guideWindow = w;
                      ModalScript::click(w, "cmd101");
                  })
            .then("FYesNoPrompt", [&](QWidget* w) {
                promptOwner = w->parentWidget();
                QTest::keyClick(w, c.answer);
            });
        // After a no the guide must still be open, so a third step is queued to close it. After a
        // yes no further step is queued: the guide has to close by itself for perform to return.
        if (c.answer == Qt::Key_N) {
            m_script.then("FTestGuide", [&](QWidget* w) {
                stillShown = w->isVisible();
                EXPECT_EQ(m_setup->nextStep(), 0);
                ModalScript::click(w, "cmd103");
            });
        }
        perform(performed.get());
        EXPECT_EQ(statusOf(performed.get()), c.status);
        // Neither an aborted test nor a sequence counted as not run keeps a service record.
        EXPECT_EQ(serviceLetterOf(performed.get()),
                  c.answer == Qt::Key_Y ? std::nullopt : std::optional<QString>(QStringLiteral("P")));
        EXPECT_EQ(m_setup->nextStep(), c.nextStep);
        EXPECT_EQ(promptOwner, c.sequence ? nullptr : guideWindow)
            << "a test asks over its guide, a sequence without an owner";
        EXPECT_EQ(stillShown, c.answer == Qt::Key_N);
    }
}

// The tree is outer with first and inner, and inner with second, so the command has to travel down
// two levels. Not applicable leaves status 3 on all four elements and gives next step 4; skip
// takes the results away and gives next step 3.
TEST_F(GuidedPerformanceTest, NotApplicableAndSkipReachEveryChildOfASequence)
{
    struct Case {
        const char* label;
        const char* button;
        std::optional<LONG> status;
        LONG nextStep;
    };
    const Case cases[] = {
        {"not applicable", "cmd301", 3, 4},
        {"skip", "cmd302", std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newSetup();
        const auto outer = newSequence(100, u"Class I appliance");
        const auto first = newTest(410);
        const auto inner = newSequence(200, u"Leakage");
        const auto second = newTest(610);
        add(outer.get(), element(first.get()));
        add(inner.get(), element(second.get()));
        add(outer.get(), element(inner.get()));
        // Results from an earlier run, which the command replaces or removes.
        for (CVORNTestElement* t : {first.get(), second.get()}) {
            ComPtr<CVORNResultData> result = make<CVORNResultData>();
            result->SetStatus(1);
            ASSERT_EQ(t->Base()->putref_Result(result.get()), S_OK);
        }
        m_script.then("FTestGuide", [&](QWidget* w) { ModalScript::click(w, c.button); });
        perform(element(outer.get()));
        for (ITestElement* e : {element(outer.get()), element(first.get()), element(inner.get()), element(second.get())})
            EXPECT_EQ(statusOf(e), c.status);
        EXPECT_EQ(m_setup->nextStep(), c.nextStep);
        ASSERT_EQ(m_setup->elementsDone().size(), 1u) << "the children hold no setup of their own";
        EXPECT_EQ(m_setup->elementsDone().front().get(), element(outer.get()));
    }
}

// Both elements stop before a window opens, but at different points: the test already has a result
// with status 0, the sequence has none. The script is empty, so perform's own check for leftover
// steps passes trivially, and the list of windows seen is what proves that nothing was shown.
TEST_F(GuidedPerformanceTest, ASetupThatRefusesTheRunShowsNoWindow)
{
    const auto test = newTest(410);
    const auto sequence = newSequence(100);
    m_setup->refuse(element(test.get()));
    m_setup->refuse(element(sequence.get()));
    perform(element(test.get()));
    perform(element(sequence.get()));
    EXPECT_TRUE(m_script.seen().isEmpty()) << m_script.seen().join(' ').toStdString();
    EXPECT_EQ(statusOf(element(test.get())), 0) << "the test made sure of a result first";
    EXPECT_EQ(statusOf(element(sequence.get())), std::nullopt) << "the sequence only after CanRun";
    // An empty next step, unlike 0, means that none was set.
    EXPECT_EQ(m_setup->nextStep(), std::nullopt);
}

TEST_F(GuidedPerformanceTest, AGuidedSequenceOfThreeTestsFromPerformToItsNextStep)
{
    startTester();
    const auto sequence = newSequence(100, u"Class I appliance");
    const auto earth = newTest(410, u"Protective earth");
    const auto touch = newTest(610, u"Touch current");
    const auto insulation = newTest(1010, u"Insulation");
    for (CVORNTestElement* t : {earth.get(), touch.get(), insulation.get()}) add(sequence.get(), element(t));
    QString caption;
    QStringList rows;
    QString word;
    m_script
        .then("FTestGuide",
              [&](QWidget* w) {
                  caption = w->windowTitle();
                  ModalScript::click(w, "cmd202");
              })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                rows = rowNames(w);
                word = statusWord(w);
                ModalScript::click(w, "cmd202");
            },
            idleAfterRun);
    perform(element(sequence.get()));

    EXPECT_EQ(caption, QStringLiteral("Class I appliance"));
    // The sequence has a row of its own below its children, so three tests give four rows.
    EXPECT_EQ(rows, (QStringList{"Protective earth", "Touch current", "Insulation", "Class I appliance"}));
    EXPECT_EQ(word, QStringLiteral("Passed"));
    for (CVORNTestElement* t : {earth.get(), touch.get(), insulation.get()}) EXPECT_EQ(statusOf(element(t)), 1);
    EXPECT_EQ(statusOf(element(sequence.get())), 1);
    EXPECT_EQ(m_setup->nextStep(), 0) << "the run button moved on after the pass";
    // One session lent to the three children: identity once, each test started and read, the
    // remote mode left once.
    const QStringList words = received();
    QStringList commands;
    // Keeps the word and its first argument: "STST,610,0" becomes "STST,610", and a bare "IREM"
    // stays as it is, so commands can be compared without their later arguments.
    for (const QString& w : words) commands << w.section(u',', 0, 1);
    EXPECT_EQ(commands.filter(QStringLiteral("IREM")).size(), 1);
    EXPECT_EQ(commands.filter(QStringLiteral("EREM")).size(), 1);
    EXPECT_EQ(words.back(), QStringLiteral("EREM"));
    QStringList readings;
    for (const QString& c : commands)
        if (c.startsWith(QStringLiteral("GRES"))) readings << c;
    // Exact equality fixes the order as well as the count: one reading per child, in the order the
    // children were added.
    EXPECT_EQ(readings, (QStringList{"GRES,410", "GRES,610", "GRES,1010"}));
    for (const char* started : {"STST,410", "STST,610", "STST,1010"})
        EXPECT_EQ(commands.indexOf(QString::fromLatin1(started)) < commands.indexOf(QString::fromLatin1(started).replace("STST", "GRES")), true)
            << started;
}

// The abort is clicked once the guide is busy and the tester has received IREM, so the remote mode
// has been entered and must be left again with EREM. Status 0 and next step 2 match a sequence
// aborted before its run; in addition, get_Stopped must now answer true.
TEST_F(GuidedPerformanceTest, ASequenceAbortedDuringItsRunStopsAtItsCurrentChild)
{
    startTester();
    const auto sequence = newSequence(100);
    const auto first = newTest(410);
    const auto second = newTest(610);
    add(sequence.get(), element(first.get()));
    add(sequence.get(), element(second.get()));
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then(
            "FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd101"); },
            [this](QWidget* w) { return guide(w)->Busy() && received().contains(QStringLiteral("IREM")); })
        .then("FYesNoPrompt", [](QWidget* w) {
            EXPECT_EQ(w->parentWidget(), nullptr);
            QTest::keyClick(w, Qt::Key_Y);
        });
    perform(element(sequence.get()));
    EXPECT_EQ(m_setup->nextStep(), 2);
    EXPECT_EQ(statusOf(element(sequence.get())), 0);
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(sequence->get_Stopped(&stopped), S_OK);
    EXPECT_NE(stopped, VARIANT_FALSE);
    const QStringList words = received();
    // No received command may contain 610, which shows that the second child was not started at
    // all.
    EXPECT_TRUE(words.filter(QStringLiteral("610")).isEmpty()) << words.join(' ').toStdString();
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.back(), QStringLiteral("EREM"));
    EXPECT_EQ(m_script.shownCount("FPretestPrompt"), 0);
}

// A single test aborted in its own guide while it runs: after the operator's yes the tester hears
// no command of the test, only the end of the session (STST 210, then EREM), at once, also when it
// no longer answers; the port is closed and the test is aborted, without a service record.
struct RunningAbortCase {
    const char* name;
    QStringList tester;
    // The tester's pauses and timeouts scaled: long enough for a person to answer in the pause.
    const char* timeScale;
    // Abort is clicked once the test was started (STST sent); else once the identity was taken,
    // in the pause before STST.
    bool afterStart;
    // What the tester received before the yes, and after it, each command once.
    QStringList before;
    QStringList after;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the struct; without it a failing case would be printed as raw bytes.
void PrintTo(const RunningAbortCase& c, std::ostream* out) { *out << c.name; }

class RunningAbortTest : public GuideFixture, public ::testing::WithParamInterface<RunningAbortCase> {};

TEST_P(RunningAbortTest, NoCommandOfTheTestAfterTheYesAndTheSessionEndsAtOnce)
{
    const RunningAbortCase& c = GetParam();
    ScopedEnvironment environment;
    environment.set("VORN_TIME_SCALE", c.timeScale);
    const QString trace = m_folder.filePath(QStringLiteral("comms.trace"));
    environment.set("VELMO_COMMS_TRACE", trace.toLocal8Bit());
    startTester(c.tester);
    // The tester data is shared beyond this test, so a version left by an earlier run would
    // satisfy the wait for "1.00" at once. Clearing it makes that value show that this run has
    // taken the identity.
    TesterData().FirmwareVersion(u"");
    const auto test = newTest(610);
    // This is a reference to the service's own list, so the size read after the run includes what
    // the run added. Earlier tests may have left reports there, hence the count is remembered
    // instead of expecting an empty list.
    const auto& reports = workbench::HostServiceInstances::instance<workbench::ErrorService>()->reports();
    const std::size_t reportsBefore = reports.size();
    double confirmed = 0;
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then(
            "FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd101"); },
            [&](QWidget* w) {
                // Being busy is not enough to hit the wanted moment. With afterStart the click
                // waits until the tester has received STST,610,0; otherwise it waits for the
                // firmware version, which is known in the pause before that command.
                if (!guide(w)->Busy()) return false;
                return c.afterStart ? received().contains(QStringLiteral("STST,610,0"))
                                    : TesterData().FirmwareVersion() == u"1.00";
            })
        .then("FYesNoPrompt", [&](QWidget* w) {
            // The time is taken before the key is sent, so a command the tester receives because
            // of the yes has a later time and falls into the second list.
            confirmed = monotonicSeconds();
            QTest::keyClick(w, Qt::Key_Y);
        });
    perform(element(test.get()));

    QStringList before;
    QStringList after;
    for (const SimulatorLogLine& line : SimulatorLog::ofKind(SimulatorLog::read(m_tester->logFile()), "RX"))
        (line.time < confirmed ? before : after).append(line.text);
    // A tester that stays silent can be sent the same command several times; repeats are dropped
    // so that the case compares what was said, not how often.
    EXPECT_EQ(SimulatorLog::withoutRepeats(before), c.before);
    EXPECT_EQ(SimulatorLog::withoutRepeats(after), c.after) << after.join(' ').toStdString();
    EXPECT_EQ(SimulatorLog::texts(trace, "CLOSE").size(), 1) << "the port is closed";
    EXPECT_EQ(statusOf(element(test.get())), 4);
    EXPECT_EQ(serviceLetterOf(element(test.get())), std::nullopt) << "no \"P\" for an aborted test";
    EXPECT_EQ(m_setup->nextStep(), 2);
    EXPECT_EQ(m_script.shownCount("FPretestPrompt"), 0) << "an abort is no tester fault";
    EXPECT_EQ(test->Session(), nullptr);
    ASSERT_EQ(m_setup->elementsDone().size(), 1u);
    // The last report must be a new one; otherwise back could show the report of an earlier test.
    ASSERT_GT(reports.size(), reportsBefore);
    EXPECT_EQ(reports.back().number, vorn::kCauseStopped);
    EXPECT_EQ(reports.back().source, u"VORN test 610");
}

// Both cases expect the same ending, STST,210,0 and EREM. In the first the abort comes before
// STST,610,0, so that command must be absent altogether; in the second the tester answers neither
// STST nor EREM, so ending the session cannot depend on a reply.
const RunningAbortCase runningAbortCases[] = {
    {"in_the_pause_before_the_test_is_started", {}, "0.1", false, {"IREM"}, {"STST,210,0", "EREM"}},
    {"while_a_silent_tester_is_asked_to_start_it", {"--silent-word", "STST", "--silent-word", "EREM"}, "0.03", true,
     {"IREM", "STST,610,0"}, {"STST,210,0", "EREM"}},
};

// The case name becomes part of the test's name, so names must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Aborts, RunningAbortTest, ::testing::ValuesIn(runningAbortCases),
                         [](const ::testing::TestParamInfo<RunningAbortCase>& info) { return std::string(info.param.name); });

// The window's state is read inside the script because it holds while the guide is shown; by the
// time perform returns the guide has closed, so the findings are kept in flags and checked
// afterwards.
TEST_F(GuidedPerformanceTest, OnAWindowSystemTheGuideIsAModalWindowCarryingTheHostsControls)
{
    startTester();
    const auto test = newTest(410);
    bool modal = false;
    bool ownWindow = false;
    bool controlsInside = false;
    bool promptOnTop = false;
    bool promptOwned = false;
    m_script
        .then("FTestGuide",
              [&](QWidget* w) {
                  modal = w->isModal() && w->isWindow() && w->winId() != 0;
                  ownWindow = w->parentWidget() == nullptr;
                  // The top-level window of both controls must be the guide, and neither may be a
                  // window itself: that tells controls placed inside the guide from ones floating
                  // beside it.
                  QWidget* bar = w->findChild<QWidget*>(QStringLiteral("xtbToolbar"));
                  QWidget* pane = w->findChild<QWidget*>(QStringLiteral("xtwWizard"));
                  controlsInside = bar && pane && bar->window() == w && pane->window() == w && bar->isVisible() &&
                                   pane->isVisible() && !bar->isWindow() && !pane->isWindow();
                  ModalScript::click(w, "cmd101");
              })
        .then("FYesNoPrompt",
              [&](QWidget* w) {
                  promptOnTop = (w->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
                  promptOwned = w->parentWidget() && w->parentWidget()->objectName() == QStringLiteral("FTestGuide");
                  QTest::keyClick(w, Qt::Key_N);
              })
        .then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd103"); });
    perform(element(test.get()));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(ownWindow) << "shown without an owner";
    EXPECT_TRUE(controlsInside) << "the toolbar and the pane re-parented into the guide";
    EXPECT_TRUE(promptOnTop);
    EXPECT_TRUE(promptOwned);
    EXPECT_EQ(m_setup->nextStep(), 0);
}

// The title counts the test within its parent: added second of two, it shows "2 / 2" before its
// name. An empty name is still written to the element, unlike a null one, and leads to the
// fallback "TEST GUIDE".
TEST_F(GuidedPerformanceTest, TheCaptionIsTheHostsTitleOfTheTestElseTestGuide)
{
    struct Case {
        const char* label;
        const char16_t* name;
        bool child;
        const char* caption;
    };
    constexpr Case cases[] = {
        {"a named test", u"Protective earth - 10 A", false, "Protective earth - 10 A"},
        {"a test inside a sequence", u"Touch current - normal condition", true, "2 / 2 Touch current - normal condition"},
        {"no title", u"", false, "TEST GUIDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto sequence = newSequence(100);
        const auto first = newTest(410);
        const auto test = newTest(610, c.name);
        // The first test is added just to make the performed one number 2; the sequence itself is
        // not performed.
        if (c.child) {
            add(sequence.get(), element(first.get()));
            add(sequence.get(), element(test.get()));
        }
        QString caption;
        bool icon = false;
        m_script.then("FTestGuide", [&](QWidget* w) {
            caption = w->windowTitle();
            icon = !w->windowIcon().isNull();
            ModalScript::click(w, "cmd103");
        });
        perform(element(test.get()));
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        EXPECT_TRUE(icon) << "the host's picture 101";
    }
}

} // namespace
