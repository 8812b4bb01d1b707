/*
 * Hands command lines to a ProtocolEngine and compares the frames it returns, without a terminal
 * or a process. Each engine is built from scenario text by the real parser, so the parser's
 * defaults show up in the expected replies. The engine counts its commands, and silence, garbage,
 * over-long lines and the hang-up depend on that count, so the order of calls within a test
 * matters.
 */
#include "ProtocolEngine.h"
#include "ScenarioParser.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

using vornsim::ProtocolEngine;
using vornsim::Scenario;

namespace {

ProtocolEngine engineFor(const std::string& scenarioText)
{
    std::istringstream in(scenarioText);
    return ProtocolEngine(vornsim::ScenarioParser::parse(in, "test.scn"));
}

// The frames of one answer joined, or "-" plus the reason when the command is ignored.
std::string answer(ProtocolEngine& engine, const std::string& line)
{
    // Joining hides where one frame ends and the next begins; tests that care about this call
    // handle() themselves.
    const ProtocolEngine::Outcome outcome = engine.handle(line);
    if (outcome.frames.empty())
        return "-" + outcome.ignoredBecause;
    std::string joined;
    for (const std::string& frame : outcome.frames)
        joined += frame;
    return joined;
}

}  // namespace

TEST(ProtocolEngine, AnswersEachCommandAsTheScenarioSays)
{
    struct Case {
        const char* command;
        const char* reply;
    };
    // Tests 620 and 410 have no reading in the scenario and answer with their family's default. An
    // unknown word, which includes lower-case irem, gives 1001; a known word with wrong fields
    // gives 1002, as do a blank before a number and 2147483648, one more than a signed 32-bit
    // number holds. The key "two" puts the test number into the error line: ERRM,998,1003 against
    // ERRM,6002.
    constexpr std::array<Case, 17> cases{{
        {"IREM", "irem,VORN(IN),SIM00042,2.10\r\n"},
        {"STST,610,1", "stst\r\n"},
        {"GRES,610,1", "gres,610,1,0.153,1,Ohm\r\n"},
        {"GRES,620,-3", "gres,620,-3,250,0,uA\r\n"},
        {"GRES,410,0", "gres,410,0,0.123,0,Ohm\r\n"},
        {"STST,999,0", "ERRM,6002\r\n"},
        {"GRES,999,0", "ERRM,6002\r\n"},
        {"STST,998,0", "ERRM,998,1003\r\n"},
        {"EREM", "erem\r\n"},
        {"irem", "ERRM,1001\r\n"},
        {"HELLO,1", "ERRM,1001\r\n"},
        {"IREM,1", "ERRM,1002\r\n"},
        {"STST,610", "ERRM,1002\r\n"},
        {"STST,610,1,2", "ERRM,1002\r\n"},
        {"STST,610, 1", "ERRM,1002\r\n"},
        {"GRES,x,1", "ERRM,1002\r\n"},
        {"STST,2147483648,1", "ERRM,1002\r\n"},
    }};
    ProtocolEngine engine = engineFor("identity VORN(IN) SIM00042 2.10\nreading 610 0.153 1 Ohm\n"
                                      "unsupported 999\nunsupported 998 1003 two\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(answer(engine, c.command), c.reply);
    }
    // Commands answered with an error are counted too.
    EXPECT_EQ(engine.commandCount(), cases.size());
}

TEST(ProtocolEngine, SilenceComesFirstThenSilentWordsThenRawAndWrongReplies)
{
    // The first two commands are swallowed whatever they are. After that GRES has both a silent
    // word and a raw reply, and silence wins; STST has both a raw and a wrong reply, and the raw
    // one wins.
    ProtocolEngine engine = engineFor("silent 2\nsilent-word GRES\nraw-reply STST stst,extra\n"
                                      "wrong-reply STST nope\nwrong-reply IREM\nraw-reply GRES gres,1\n");
    EXPECT_EQ(answer(engine, "STST,610,1"), "-silent");
    EXPECT_EQ(answer(engine, "EREM"), "-silent");
    EXPECT_EQ(answer(engine, "GRES,610,1"), "-silent-word");
    EXPECT_EQ(answer(engine, "STST,610,1"), "stst,extra\r\n");
    EXPECT_EQ(answer(engine, "IREM"), "nack\r\n");
    EXPECT_EQ(answer(engine, "EREM"), "erem\r\n");
}

TEST(ProtocolEngine, AnUnsolicitedLineFollowsTheReplyToItsWordUnlessTheCommandIsIgnored)
{
    ProtocolEngine engine = engineFor("silent 1\nunsolicited STST gres,610,1,9.99,1,Ohm\n");
    EXPECT_EQ(answer(engine, "STST,610,1"), "-silent");
    // The line lost with the silent first command is not made up for: it follows this reply once.
    EXPECT_EQ(answer(engine, "STST,610,1"), "stst\r\ngres,610,1,9.99,1,Ohm\r\n");
    EXPECT_EQ(answer(engine, "GRES,610,1"), "gres,610,1,250,0,uA\r\n");
}

TEST(ProtocolEngine, GarbageAndOverlongLinesPrecedeTheRepliesAfterTheirStart)
{
    // "after N" leaves N commands clean: the first answer is plain, garbage starts with the second
    // command and over-long lines with the third.
    ProtocolEngine engine = engineFor("garbage after 1\noverlong after 2\n");
    EXPECT_EQ(engine.handle("EREM").frames, (std::vector<std::string>{"erem\r\n"}));
    EXPECT_EQ(engine.handle("EREM").frames, (std::vector<std::string>{"\x1b" "erem\x07\x7f\r\n", "erem\r\n"}));
    const auto third = engine.handle("STST,610,1").frames;
    // Stops the test here on a wrong count, since the lines below index the frames.
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[0], "\x1b" "stst\x07\x7f\r\n");
    // 300 characters plus CR LF, well over the 255 that LineFramer accepts.
    EXPECT_EQ(third[1].size(), 302u);
    EXPECT_TRUE(third[1].starts_with("stst,XXX"));
    EXPECT_TRUE(third[1].ends_with("X\r\n"));
    EXPECT_EQ(third[2], "stst\r\n");
}

TEST(ProtocolEngine, HangUpFollowsTheNthCommandAnsweredOrNot)
{
    ProtocolEngine engine = engineFor("silent-word GRES\nhangup-after 3\n");
    EXPECT_FALSE(engine.handle("IREM").hangUp);
    EXPECT_FALSE(engine.handle("STST,610,1").hangUp);
    // The third command is a silent word: it gets no frame but still counts towards the hang-up.
    const auto third = engine.handle("GRES,610,1");
    EXPECT_TRUE(third.hangUp);
    EXPECT_TRUE(third.frames.empty());
}

TEST(ProtocolEngine, WithoutAHangUpCountTheEngineNeverHangsUp)
{
    ProtocolEngine engine = engineFor("");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(engine.handle("IREM").hangUp);
}
