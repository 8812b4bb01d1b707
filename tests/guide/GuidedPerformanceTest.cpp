// Performing tests and sequences in the test guide window against the simulator, driven through
// the toolbar's and the prompts' buttons as a person drives them.
#include "GuideFixture.h"

#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/controls/CommandBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using workbench::CommandBar;

CommandBar* toolbarOf(QWidget* window) { return window->findChild<CommandBar*>(QStringLiteral("xtbToolbar")); }

QPushButton* command(QWidget* window, int id)
{
    // Buttons are found by object name, so id 202 looks for cmd202. The window must have its
    // toolbar, since only the button itself may come back as null.
    return toolbarOf(window)->findChild<QPushButton*>(QStringLiteral("cmd%1").arg(id));
}

bool offered(QWidget* window, int id)
{
    // A button that does not exist counts as not offered. isHidden asks about the button's own
    // state, whereas isVisible would also be false while a parent is not shown.
    QPushButton* button = command(window, id);
    return button && !button->isHidden();
}

QString statusWord(QWidget* window)
{
    auto* word = toolbarOf(window)->findChild<QLabel*>(QStringLiteral("lblStatusWord"));
    // A missing label and a hidden one both give an empty string, so a caller cannot tell them
    // apart.
    return word && !word->isHidden() ? word->text() : QString();
}

QStringList rowNames(QWidget* window)
{
    QStringList names;
    FTestGuide* guide = qobject_cast<FTestGuide*>(window);
    // A window of another type, or one without a result view, gives an empty list instead of
    // failing here.
    const QTreeWidget* list = guide && guide->ResultView() ? guide->ResultView()->list() : nullptr;
    if (!list) return names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    return names;
}

class GuidedPerformanceTest : public GuideFixture {};

TEST_F(GuidedPerformanceTest, ASingleTestRunsPassesAndMovesOnFromTheRunButton)
{
    startTester();
    const auto test = newTest(410, u"Protective earth - 10 A");
    QString caption;
    QString afterRun;
    QString runCaption;
    // Two steps act on the same window: the first starts the test, the second waits for
    // idleAfterRun and then presses the same button again, which by now reads Next. The steps
    // write to the locals above by reference, so these must live until perform returns.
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
    // An ASSERT, because front and back must not be called on an empty list.
    ASSERT_GE(words.size(), 4);
    EXPECT_EQ(words.front(), QStringLiteral("IREM"));
    // The filter matches part of a frame, so the last field is left open. The start may be
    // repeated, but the result must be asked for exactly once.
    EXPECT_TRUE(words.filter(QStringLiteral("STST,410,")).size() >= 1);
    EXPECT_TRUE(words.filter(QStringLiteral("GRES,410,")).size() == 1);
    EXPECT_EQ(words.back(), QStringLiteral("EREM"));
}

TEST_F(GuidedPerformanceTest, TheTestsOptionsDecideWhetherSkipAndNotApplicableAreOffered)
{
    struct Case {
        const char* label;
        LONG options;
        bool notApplicable;
        bool skip;
    };
    // The options are bits that are combined with OR, and each button depends on its own bit
    // alone. The last row sets other bits, which must bring up neither button.
    constexpr Case cases[] = {
        {"both options", CVORNTestConfiguration::NAButton | CVORNTestConfiguration::SkipButton, true, true},
        {"no not applicable option", CVORNTestConfiguration::SkipButton, false, true},
        {"no skip option", CVORNTestConfiguration::NAButton, true, false},
        {"neither", 0, false, false},
        {"leads only", 4 | 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each round takes a new test, so no options carry over from the row before. The step
        // refers to this round's locals, so perform has to finish within the same round.
        const auto test = newTest(410);
        test->ConfigurationData()->SetOptions(c.options);
        bool notApplicable = false;
        bool skip = false;
        bool hiddenCommand = true;
        m_script.then("FTestGuide", [&](QWidget* w) {
            notApplicable = offered(w, 301);
            skip = offered(w, 302);
            hiddenCommand = !offered(w, 501);
            EXPECT_TRUE(offered(w, 900));
            EXPECT_EQ(command(w, 900)->text(), QStringLiteral("Calibrate..."));
            // The window is left without pressing the run button, so this test needs no tester.
            ModalScript::click(w, "cmd103");
        });
        perform(element(test.get()));
        EXPECT_EQ(notApplicable, c.notApplicable);
        EXPECT_EQ(skip, c.skip);
        EXPECT_TRUE(hiddenCommand);
        EXPECT_EQ(m_setup->nextStep(), 0);
    }
}

} // namespace
