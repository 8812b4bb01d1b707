// The test guide window while tests run against the simulator: the toolbar's run states and
// status after a run, stop, clicks during a run, closing the window during a run, a tester that
// stops answering, results shown again, the layout and the context menu.
#include "GuideFixture.h"

#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/controls/CommandBar.h"
#include "workbench/controls/ContentPane.h"

#include "platform/windowing/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using workbench::CommandBar;

// Used below as the condition of script steps that have to act in the middle of a run. The window
// must be an FTestGuide, because the result of the cast is used directly.
bool busy(QWidget* window) { return qobject_cast<FTestGuide*>(window)->Busy(); }

// Gives the tests the button object that xtbToolbar_Click expects, so they can drive the window's
// handler without the toolbar. A failed lookup is recorded but does not end the calling test.
ComPtr<ITgButton> buttonOf(QWidget* window, LONG id)
{
    ComPtr<ITgButton> button;
    EXPECT_EQ(qobject_cast<FTestGuide*>(window)->Toolbar()->get_Button(id, button.put()), S_OK);
    return button;
}

class GuideWindowTest : public GuideFixture {};

// Each case queues its steps first: press run, confirm the expected prompts, then read the idle
// window and close it. perform() works through them, so everything read from the window is copied
// into locals and compared after it returns.
TEST_F(GuideWindowTest, AfterARunTheToolbarShowsTheResultsStatus)
{
    struct Case {
        const char* label;
        QStringList tester;
        // How many FPretestPrompt windows the run should raise. The number both queues the answers
        // and is compared with the count of windows shown.
        int prompts;
        // Compared with what statusOf returns, which is optional as well, so a missing result
        // would differ from status 0.
        std::optional<LONG> status;
        int runState;
        const char* word;
        const char* runCaption;
    };
    // Only the passed run offers "&Next". Status 3 also leaves the toolbar in state 2 but keeps
    // "&Run", and a tester that goes silent on GRES leaves status 0, state 0 and no word at all.
    const Case cases[] = {
        {"passed", {}, 0, 1, 2, "Passed", "&Next"},
        {"not supported: not applicable", {"--unsupported", "410"}, 1, 3, 2, "Not applicable", "&Run"},
        {"tester stops answering", {"--silent-word", "GRES"}, 1, 0, 0, "", "&Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startTester(c.tester);
        const auto test = newTest(410, u"Protective earth");
        // The run state and the two flags start with values no case expects (-1, false, true), so
        // a reading step that never ran makes the test fail.
        int runState = -1;
        QString word;
        QString runCaption;
        bool calibrateEnabled = false;
        bool indicatorShown = true;
        m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); });
        // The prompts come between the run click and the final reading, so their steps are queued
        // between those two. With a count of 0 nothing is added.
        for (int i = 0; i < c.prompts; ++i)
            m_script.then("FPretestPrompt", [](QWidget* w) { ModalScript::click(w, "cmdOK"); });
        // This is the same guide window as in the first step. The condition idleAfterRun keeps the
        // step back until the run is over; without it the toolbar would be read in its running
        // state.
        m_script.then(
            "FTestGuide",
            [&](QWidget* w) {
                runState = toolbarOf(w)->runState();
                word = statusWord(w);
                runCaption = command(w, 202)->text();
                calibrateEnabled = command(w, 900)->isEnabled();
                // isHidden() looks at the indicator's own state, whereas isVisible() would also
                // depend on its parent widgets.
                indicatorShown = !w->findChild<QWidget*>(QStringLiteral("pgbActivity"))->isHidden();
                // Comes last because it ends the guide, and the readings above need its widgets.
                ModalScript::click(w, "cmd103");
            },
            idleAfterRun);
        perform(element(test.get()));
        EXPECT_EQ(m_script.shownCount("FPretestPrompt"), c.prompts);
        EXPECT_EQ(statusOf(element(test.get())), c.status);
        EXPECT_EQ(runState, c.runState);
        EXPECT_EQ(word, QString::fromLatin1(c.word));
        EXPECT_EQ(runCaption, QString::fromLatin1(c.runCaption));
        EXPECT_TRUE(calibrateEnabled);
        EXPECT_FALSE(indicatorShown);
        // Preset to the opposite of the expected answer, so a call that leaves it untouched is
        // noticed.
        VARIANT_BOOL stopped = VARIANT_FALSE;
        EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
        EXPECT_NE(stopped, VARIANT_FALSE) << "no session is left";
        // Drops the windows counted so far. The third case expects exactly one prompt although the
        // second one has already had its own.
        m_script.reset();
    }
}

// Three steps on one window: start the run, press stop while it is busy, and close the guide once
// it is idle. The middle step checks the toolbar both before and after the stop click.
TEST_F(GuideWindowTest, StopDuringARunSendsNoFurtherCommandOfTheTest)
{
    startTester();
    const auto test = newTest(410);
    QString stopping;
    bool stopEnabled = true;
    int runStateDuringRun = -1;
    int runStateAfter = -1;
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                runStateDuringRun = toolbarOf(w)->runState();
                // Checked inside the step because it holds only during the run: neither another
                // run (202) nor a calibration (900) may be started now.
                EXPECT_FALSE(command(w, 202)->isEnabled());
                EXPECT_FALSE(command(w, 900)->isEnabled());
                ModalScript::click(w, "cmd201");
                // Read in the same step as the click. By the time the last step runs, the run has
                // ended and the text may have changed.
                stopping = toolbarOf(w)->statusText();
                stopEnabled = command(w, 201)->isEnabled();
            },
            busy)
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                runStateAfter = toolbarOf(w)->runState();
                ModalScript::click(w, "cmd103");
            },
            idleAfterRun);
    perform(element(test.get()));
    EXPECT_EQ(runStateDuringRun, 1);
    EXPECT_EQ(stopping, QStringLiteral("Stopping safety test. Please wait..."));
    EXPECT_FALSE(stopEnabled) << "the window does not enable stop again itself";
    EXPECT_EQ(runStateAfter, 0) << "a stopped run records nothing";
    EXPECT_EQ(statusOf(element(test.get())), 0);
    // Stopped in the pause before the first command nothing goes out; stopped while the tester
    // was asked for its identity, its answer ends the session.
    const QStringList words = received();
    // filter() matches parts of a word, so "STST,410" also finds the command with further
    // parameters, such as "STST,410,1".
    EXPECT_TRUE(words.filter(QStringLiteral("STST,410")).isEmpty()) << words.join(' ').toStdString();
    EXPECT_TRUE(words.filter(QStringLiteral("GRES")).isEmpty());
    // back() needs a list that is not empty, and a run stopped early enough sends nothing.
    if (!words.isEmpty()) {
        EXPECT_EQ(words.back(), QStringLiteral("EREM"));
    }
}

// The same click on button 202 is made during a run with and without the flag. The status text
// shows the immediate effect, the recorded status and the tester's received words show how the run
// ended.
TEST_F(GuideWindowTest, TheRunCommandWhileARunIsInProgress)
{
    // The toolbar offers no run during a run; the window's rule for the command is driven here
    // through its click handler, as a toolbar that did would call it.
    struct Case {
        const char* label;
        // Handed to xtbToolbar_Click as its second argument.
        bool flag;
        bool stops;
    };
    // With the flag the run is stopped and leaves status 0. Without it the click is ignored, so
    // the run goes on to status 1 with "Performing safety test" still showing.
    constexpr Case cases[] = {{"with the flag: stop", true, true}, {"without the flag: nothing", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startTester();
        const auto test = newTest(410);
        QString text;
        m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
            .then(
                "FTestGuide",
                [&](QWidget* w) {
                    // The temporary ComPtr from buttonOf lives until the end of this statement, so
                    // the button stays referenced for the whole call.
                    qobject_cast<FTestGuide*>(w)->xtbToolbar_Click(buttonOf(w, 202).get(), c.flag);
                    text = toolbarOf(w)->statusText();
                },
                busy)
            .then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd103"); }, idleAfterRun);
        perform(element(test.get()));
        EXPECT_EQ(text, c.stops ? QStringLiteral("Stopping safety test. Please wait...")
                                : QStringLiteral("Performing safety test. Please wait..."));
        // Stopped, the run may end before its first command went out.
        const qsizetype asked = received().filter(QStringLiteral("IREM")).size();
        // The undisturbed run asks IREM once, so a second run started by the click would bring the
        // count to 2.
        EXPECT_LE(asked, 1) << "a second run never starts";
        if (!c.stops) {
            EXPECT_EQ(asked, 1);
        }
        EXPECT_EQ(statusOf(element(test.get())), c.stops ? 0 : 1);
        m_script.reset();
    }
}

// One step does everything: it puts the wanted result in place, calls the click handler with the
// flag set and looks at once whether the tester received anything. No earlier run is needed to get
// a result.
TEST_F(GuideWindowTest, TheRunCommandWithTheFlagMovesOnOnlyFromAPassedOrFailedResult)
{
    // The toolbar sets the flag only while it shows passed or failed; the window checks the
    // result itself, so any other result, or none, runs the test.
    struct Case {
        const char* label;
        // No value means that the test has no result object at all, which is a different case from
        // a result with status 0.
        std::optional<LONG> status;
        bool movesOn;
    };
    // Statuses 1 and 2 leave the tester without a single command. Statuses 0, 3 and 4 and the
    // missing result each start a run.
    const Case cases[] = {{"passed", 1, true},          {"failed", 2, true},   {"not run", 0, false},
                          {"not applicable", 3, false}, {"aborted", 4, false}, {"no result", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // nextStep() is read from the setup at the end of each case, so every case gets a setup of
        // its own.
        newSetup();
        startTester();
        const auto test = newTest(410);
        bool ran = false;
        m_script.then("FTestGuide", [&](QWidget* w) {
            if (c.status) {
                test->ResultData()->SetStatus(*c.status);
            } else {
                ASSERT_EQ(test->Base()->putref_Result(nullptr), S_OK);
            }
            qobject_cast<FTestGuide*>(w)->xtbToolbar_Click(buttonOf(w, 202).get(), true);
            // Works only because the handler returns after the run has talked to the tester. If
            // the run were merely scheduled, the list would still be empty here.
            ran = !received().isEmpty();
            // After moving on, the guide has closed by itself. After a run it is still open and
            // has to be closed, or perform() would not return.
            if (w->isVisible()) ModalScript::click(w, "cmd103");
        });
        perform(element(test.get()));
        EXPECT_EQ(ran, !c.movesOn);
        // Moving on from a single test and closing the guide by hand both leave the next step at
        // 0.
        EXPECT_EQ(m_setup->nextStep(), 0);
        m_script.reset();
    }
}

// There is no third step: closing the window in mid-run has to be enough for perform() to return,
// with the session ended and no modal window left behind.
TEST_F(GuideWindowTest, ClosingTheWindowDuringARunEndsTheRunAndTheSession)
{
    startTester();
    const auto test = newTest(410);
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then("FTestGuide", [](QWidget* w) { w->close(); }, busy);
    perform(element(test.get()));
    VARIANT_BOOL stopped = VARIANT_FALSE;
    EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
    EXPECT_NE(stopped, VARIANT_FALSE);
    EXPECT_FALSE(QApplication::activeModalWidget());
    const QStringList words = received();
    EXPECT_TRUE(words.filter(QStringLiteral("STST,410")).isEmpty()) << words.join(' ').toStdString();
    if (!words.isEmpty()) {
        EXPECT_EQ(words.back(), QStringLiteral("EREM"));
    }
    EXPECT_EQ(m_setup->nextStep(), 0);
}

// Button 101 raises a yes/no prompt while the run is in progress, and the key Y confirms it. The
// two cases differ only in how far the run has got when the button is pressed.
TEST_F(GuideWindowTest, AbortConfirmedDuringARunEndsTheSessionAndTheGuide)
{
    struct Case {
        const char* label;
        // Holds the abort back until the tester has received IREM. Otherwise the abort comes as
        // soon as the window is busy.
        bool afterIdentity;
    };
    constexpr Case cases[] = {{"before the tester was asked anything", false},
                              {"once the tester answered its identity", true}};
    // A sequence aborted during its run is below, with the guided sequence.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newSetup();
        startTester();
        const auto test = newTest(410);
        m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
            .then(
                "FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd101"); },
                [&](QWidget* w) { return busy(w) && (!c.afterIdentity || received().contains(QStringLiteral("IREM"))); })
            .then("FYesNoPrompt", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Y); });
        perform(element(test.get()));
        // Unlike stopping or closing, which leave the next step at 0, an abort sets it to 2 and
        // records status 4 for the test.
        EXPECT_EQ(m_setup->nextStep(), 2);
        EXPECT_EQ(statusOf(element(test.get())), 4);
        VARIANT_BOOL stopped = VARIANT_FALSE;
        EXPECT_EQ(test->get_Stopped(&stopped), S_OK);
        EXPECT_NE(stopped, VARIANT_FALSE) << "no session is left";
        EXPECT_FALSE(QApplication::activeModalWidget());
        EXPECT_EQ(m_script.shownCount("FPretestPrompt"), 0) << "an abort is no tester fault";
        const QStringList words = received();
        EXPECT_TRUE(words.filter(QStringLiteral("GRES")).isEmpty());
        // Aborted before the tester was asked anything, nothing goes out; once it was, the end
        // of the session does. (Which command the abort comes before: GuidedPerformanceTest.)
        if (c.afterIdentity || !words.isEmpty()) {
            // In the late case IREM itself is among the received words, so an empty list would be
            // an error. The assertion also protects the slice in the next line.
            ASSERT_FALSE(words.isEmpty());
            // Takes the last two words: with five received, mid(3) yields the fourth and fifth.
            // The order matters, as EREM has to be the very last.
            EXPECT_EQ(words.mid(words.size() - 2), (QStringList{"STST,210,0", "EREM"})) << words.join(' ').toStdString();
        }
        m_script.reset();
    }
}

TEST_F(GuideWindowTest, AWindowOpenedAgainShowsTheResultsDepthFirst)
{
    startTester();
    // Builds the tree 100 { 410, 200 { 610 }, 1010 }. The nested sequence makes the two orders
    // differ: during the run "Leakage" follows "Touch current", and on reopening it comes before
    // it.
    const auto outer = newSequence(100, u"Appliance");
    const auto earth = newTest(410, u"Protective earth");
    const auto leakage = newSequence(200, u"Leakage");
    const auto touch = newTest(610, u"Touch current");
    const auto insulation = newTest(1010, u"Insulation");
    add(outer.get(), element(earth.get()));
    add(leakage.get(), element(touch.get()));
    add(outer.get(), element(leakage.get()));
    add(outer.get(), element(insulation.get()));
    QStringList afterRun;
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                afterRun = rowNames(w);
                ModalScript::click(w, "cmd103");
            },
            idleAfterRun);
    perform(element(outer.get()));
    QStringList reopened;
    // No run is started this time. The rows come from the results the elements kept from the first
    // perform(), so the step needs no condition.
    m_script.then("FTestGuide", [&](QWidget* w) {
        reopened = rowNames(w);
        ModalScript::click(w, "cmd103");
    });
    perform(element(outer.get()));
    // A run shows each result as it arrives, a sequence's when its children are done; a window
    // opened again shows them depth first, each element before its children.
    EXPECT_EQ(afterRun, (QStringList{"Protective earth", "Touch current", "Leakage", "Insulation", "Appliance"}));
    EXPECT_EQ(reopened, (QStringList{"Appliance", "Protective earth", "Leakage", "Touch current", "Insulation"}));
}

// Only the geometry matters here, so no tester is started and no run takes place. The window is
// measured once with ample room and once too low for the pane.
TEST_F(GuideWindowTest, ThePaneFillsTheWindowAboveTheToolbarAndKeepsItsSizeWhenTheWindowIsTooLow)
{
    const auto test = newTest(410);
    QSize before;
    QSize tooLow;
    QRect normal;
    int toolbarTop = 0;
    m_script.then("FTestGuide", [&](QWidget* w) {
        QWidget* pane = w->findChild<QWidget*>(QStringLiteral("xtwWizard"));
        QWidget* bar = toolbarOf(w);
        // Measuring after a change of size shows that the pane follows the window and does not
        // just have its initial geometry.
        w->resize(w->width() + 40, w->height() + 60);
        // Lets pending layout work finish before the geometry is read.
        QCoreApplication::processEvents();
        normal = pane->geometry();
        toolbarTop = bar->geometry().top();
        before = pane->size();
        // A minimum size would limit the next resize, and the window would never become too low.
        w->setMinimumSize(0, 0);
        // Half the toolbar's height leaves less than nothing for the pane: with a toolbar of 40
        // pixels the window is 20 high, and 20 - 40 is negative. The width stays as it was, so the
        // comparison concerns the height alone.
        w->resize(w->width(), bar->height() / 2);
        QCoreApplication::processEvents();
        tooLow = pane->size();
        ModalScript::click(w, "cmd103");
    });
    perform(element(test.get()));
    EXPECT_EQ(normal.top(), 0);
    // QRect::bottom() is top + height - 1: a pane 300 pixels high at top 0 has its bottom at 299,
    // and adding 1 gives the 300 where the toolbar should begin.
    EXPECT_NEAR(normal.bottom() + 1, toolbarTop, 1) << "the pane ends where the toolbar starts";
    EXPECT_EQ(tooLow, before);
}

// The run is needed to get a row to press on. A left click comes first, to show that the menu
// belongs to the right button and is not there beforehand.
TEST_F(GuideWindowTest, ARightPressInTheResultListOpensTheToolbarsMenu)
{
    startTester();
    const auto test = newTest(410, u"Protective earth");
    bool menuAfterLeft = true;
    bool menuAfterRight = false;
    m_script.then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd202"); })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                QTreeWidget* list = qobject_cast<FTestGuide*>(w)->ResultView()->list();
                // visualItemRect() answers in viewport coordinates, which is why the mouse events
                // go to the viewport and not to the list.
                const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
                menuAfterLeft = toolbarOf(w)->findChild<QMenu*>(QStringLiteral("mnuToolbar")) != nullptr;
                QTest::mousePress(list->viewport(), Qt::RightButton, {}, row);
                // The press returns while the menu is open, so the menu can be looked up by its
                // name and examined here.
                QMenu* menu = toolbarOf(w)->findChild<QMenu*>(QStringLiteral("mnuToolbar"));
                menuAfterRight = menu && menu->isVisible();
                // An open popup takes the input, so it is closed before the guide is.
                if (menu) menu->close();
                ModalScript::click(w, "cmd103");
            },
            idleAfterRun);
    perform(element(test.get()));
    EXPECT_FALSE(menuAfterLeft);
    EXPECT_TRUE(menuAfterRight);
}

// A marker text is put into the calibration field beforehand. If it is still there after the
// calibration window has gone, the page was not refreshed.
TEST_F(GuideWindowTest, ACompletedCalibrationRefreshesTheTesterDataACancelledOneDoesNot)
{
    struct Case {
        const char* label;
        bool save;
        const char* shown;
    };
    constexpr Case cases[] = {{"saved", true, "123"}, {"cancelled", false, "stale"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startTester();
        const auto test = newTest(410);
        QString shown;
        // The second calibration step waits until cmdSave is enabled, because saving is possible
        // only after the measurement started by cmdCalibrate. Both cases wait for it, so even the
        // cancelled calibration has measured.
        m_script
            .then("FTestGuide",
                  [](QWidget* w) {
                      // What the page showed before, to see whether the window refreshes it.
                      w->findChild<QWidget*>(QStringLiteral("xstShowMTI"))
                          ->findChild<QLineEdit*>(QStringLiteral("txtCalib"))
                          ->setText(QStringLiteral("stale"));
                      ModalScript::click(w, "cmd900");
                  })
            .then("FCalibrateLeads", [](QWidget* w) { ModalScript::click(w, "cmdCalibrate"); })
            .then(
                "FCalibrateLeads",
                [&c](QWidget* w) { ModalScript::click(w, c.save ? "cmdSave" : "cmdCancel"); },
                [](QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled(); })
            .then(
                "FTestGuide",
                [&](QWidget* w) {
                    shown = w->findChild<QLineEdit*>(QStringLiteral("txtCalib"))->text();
                    ModalScript::click(w, "cmd103");
                },
                // Hidden, the calibration window is gone only when its run has ended.
                [](QWidget* w) { return !w->findChild<QDialog*>(QStringLiteral("FCalibrateLeads")); });
        perform(element(test.get()));
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // The reading was taken exactly once whether it was saved or cancelled, so the different
        // field texts are due to that choice alone.
        EXPECT_EQ(received().filter(QStringLiteral("GRES,410,0")).size(), 1);
        m_script.reset();
    }
}

} // namespace
