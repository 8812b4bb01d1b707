// The operator's script format: every action, comments and blanks, and the message of each bad
// line.
#include "workbench/run/OperatorScript.h"

#include <gtest/gtest.h>

namespace {

using workbench::OperatorAction;
using workbench::OperatorScript;
using workbench::Outcome;
using Kind = OperatorAction::Kind;

// Feeds text to OperatorScript::parse and checks what comes back: a script whose actions keep
// their source line and argument, or no script and a message in problem that begins with the given
// name and the line number. Parsing is all or nothing, so one bad line yields no script even if
// the lines around it are good. The tests go from complete scripts through a table of bad lines
// and the check action to a script without actions and a path that cannot be read.
TEST(OperatorScriptTest, EveryActionIsRead)
{
    QString problem;
    const auto script = OperatorScript::parse(QStringLiteral("# a comment\n"
                                                             "run\r\n"
                                                             "\n"
                                                             "  expect   passed \n"
                                                             "expect 2\n"
                                                             "stop\tnext\n"
                                                             "next\n"
                                                             "prev\n"
                                                             "skip\n"
                                                             "na\n"
                                                             "abort yes\n"
                                                             "abort no\n"
                                                             "calibrate SIM00042\n"
                                                             "wait 250\n"
                                                             "expect notrun"),
                                              QStringLiteral("s.txt"), problem);
    ASSERT_FALSE(script) << "\"stop next\" is one bad line";
    EXPECT_EQ(problem, u"s.txt:6: \"stop\" takes nothing after it");

    const auto good = OperatorScript::parse(QStringLiteral("# a comment\nrun\r\n\n  expect   passed \nexpect 2\nstop\n"
                                                           "next\nprev\nskip\nna\nabort yes\nabort no\n"
                                                           "calibrate SIM00042\nwait 250\nexpect notrun\nexpect na"),
                                            QStringLiteral("s.txt"), problem);
    ASSERT_TRUE(good) << problem.toStdString();
    const std::vector<OperatorAction>& actions = good->actions();
    // The text has 16 lines; the comment and the blank one give no action, which leaves 14. The
    // carriage return after run and the extra blanks around "expect passed" are dropped.
    ASSERT_EQ(actions.size(), 14u);
    const Kind kinds[] = {Kind::Run,  Kind::Expect,        Kind::Expect, Kind::Stop,      Kind::Next,
                          Kind::Previous, Kind::Skip,  Kind::NotApplicable, Kind::Abort, Kind::Abort,
                          Kind::Calibrate, Kind::Wait, Kind::Expect, Kind::Expect};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i].kind, kinds[i]);
    }
    EXPECT_EQ(actions[0].line, 2);
    EXPECT_EQ(actions[1].line, 4);
    EXPECT_EQ(actions[1].expected, Outcome::Passed);
    // A number is taken as well as a word: "expect 2" means failed.
    EXPECT_EQ(actions[2].expected, Outcome::Failed);
    EXPECT_TRUE(actions[8].yes);
    EXPECT_FALSE(actions[9].yes);
    EXPECT_EQ(actions[10].text, u"SIM00042");
    EXPECT_EQ(actions[11].milliseconds, 250);
    EXPECT_EQ(actions[12].expected, Outcome::NotRun);
    // After expect, na is an outcome, while alone on a line it is the NotApplicable action checked
    // above.
    EXPECT_EQ(actions[13].expected, Outcome::NotApplicable);
}

TEST(OperatorScriptTest, BadLinesNameTheirPlace)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Actions are matched with case, so Run is unknown. The range of wait includes both ends, with
    // -1 and 600001 just outside it, and a unit after the number is refused. For check, a missing
    // answer or a missing or unusable item number gives the general message, while an unknown
    // answer after a good number is quoted.
    const Case cases[] = {
        {"run\nfly", "s:2: unknown action \"fly\""},
        {"Run", "s:1: unknown action \"Run\""},
        {"abort", "s:1: \"abort\" takes one word after it"},
        {"abort maybe", "s:1: abort is answered \"yes\" or \"no\", not \"maybe\""},
        {"wait", "s:1: \"wait\" takes one word after it"},
        {"wait -1", "s:1: wait takes milliseconds from 0 to 600000, not \"-1\""},
        {"wait 600001", "s:1: wait takes milliseconds from 0 to 600000, not \"600001\""},
        {"wait 1s", "s:1: wait takes milliseconds from 0 to 600000, not \"1s\""},
        {"expect fine", "s:1: expect takes passed, failed, na, aborted or notrun, not \"fine\""},
        {"expect skipped", "s:1: expect takes passed, failed, na, aborted or notrun, not \"skipped\""},
        {"calibrate", "s:1: \"calibrate\" takes one word after it"},
        {"next please", "s:1: \"next\" takes nothing after it"},
        {"run now please", "s:1: \"run\" takes nothing after it"},
        {"check", "s:1: check takes an item number from 1 and passed, failed or na"},
        {"check 2", "s:1: check takes an item number from 1 and passed, failed or na"},
        {"check 0 passed", "s:1: check takes an item number from 1 and passed, failed or na"},
        {"check two passed", "s:1: check takes an item number from 1 and passed, failed or na"},
        {"check 2 broken", "s:1: check answers passed, failed or na, not \"broken\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // New for each case, so a message left by the case before cannot satisfy the comparison.
        QString problem;
        EXPECT_FALSE(OperatorScript::parse(QString::fromUtf8(c.text), QStringLiteral("s"), problem));
        EXPECT_EQ(problem.toStdString(), c.message);
    }
}

TEST(OperatorScriptTest, ACheckAnswersAnItemWithTheRestOfTheLineAsItsRemark)
{
    QString problem;
    const auto script = OperatorScript::parse(QStringLiteral("check 2 failed  cut at\tthe plug \ncheck 12 na\ncheck 1 passed"),
                                              QStringLiteral("s"), problem);
    ASSERT_TRUE(script) << problem.toStdString();
    const std::vector<OperatorAction>& actions = script->actions();
    ASSERT_EQ(actions.size(), 3u);
    for (const OperatorAction& action : actions) EXPECT_EQ(action.kind, Kind::Check);
    EXPECT_EQ(actions[0].item, 2);
    // The answer is kept as the word written, unlike that of expect, which becomes an Outcome.
    EXPECT_EQ(actions[0].answer, u"failed");
    EXPECT_EQ(actions[0].text, u"cut at the plug") << "the remark's words, one blank between them";
    // The parser sees only the script, so item 12 is accepted here; whether the inspection has
    // such an item shows during the run.
    EXPECT_EQ(actions[1].item, 12);
    EXPECT_EQ(actions[1].answer, u"na");
    EXPECT_TRUE(actions[1].text.isEmpty());
    EXPECT_EQ(actions[2].answer, u"passed");
}

TEST(OperatorScriptTest, AnEmptyScriptHasNoActions)
{
    QString problem;
    const auto script = OperatorScript::parse(QStringLiteral("\n# only comments\n\n"), QStringLiteral("s"), problem);
    // A script without actions is valid and not an error, so parse has to return one.
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->actions().empty());
    EXPECT_FALSE(OperatorScript::load(QStringLiteral("/nonexistent/script"), problem));
    EXPECT_TRUE(problem.contains(u"/nonexistent/script cannot be read"));
}

} // namespace
