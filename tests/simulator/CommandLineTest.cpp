/*
 * Turns argument lists into parsed options and, through scenarioOf(), into a Scenario, then
 * compares the result with what the options asked for. One test lays options over a scenario file,
 * one covers the choice of line, the log path and the help text, and a table of bad argument lists
 * covers the errors. Messages are matched by a fragment, so the wording around it may change
 * without breaking a test.
 */
#include "CommandLine.h"
#include "SimError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>

using vornsim::CommandLine;
using vornsim::Scenario;
using vornsim::SimError;

namespace {

// Needs --pty or --device among the arguments, although the Scenario holds neither: parse()
// refuses a list without one.
Scenario scenarioOf(const std::vector<std::string>& args)
{
    return CommandLine::scenario(CommandLine::parse(args));
}

}  // namespace

TEST(CommandLine, OptionsBuildTheScenarioOverTheFileInTheirOrder)
{
    TempDir dir;
    // The file sets values that the options must replace, such as delay 5 against --delay 40. The
    // first --reading stands before --scenario and still wins (610 is 12.5, not 0.1), so the file
    // has to be applied first wherever it is named.
    const std::string file =
        dir.write("t.scn", "identity VORN(IN) SIM00042 2.10\nreading 610 0.1 0 mA\nreading 620 0.2 0 mA\ndelay 5\n");
    // Mixes "--name value" with "--name=value". In --reading=620=7 the first "=" ends the option
    // name and the second separates the test from its reading.
    const Scenario s = scenarioOf({"--reading", "610=12.5,1,Ohm", "--serial=SIM9", "--pty", "--scenario", file,
                                   "--unsupported", "998=1003:2", "--unsupported", "997:2", "--unsupported=996",
                                   "--reading=620=7", "--silent", "2", "--silent-word", "GRES", "--wrong-reply",
                                   "STST=xyz", "--wrong-reply", "EREM", "--raw-reply", "IREM=irem,a,,c",
                                   "--unsolicited", "STST=gres,1,2",
                                   "--garbage", "--overlong-after", "3", "--delay", "40", "--hangup-after", "4",
                                   "--type", "VORN(X)", "--firmware", ""});
    EXPECT_EQ(s.identity().type, "VORN(X)");
    EXPECT_EQ(s.identity().serial, "SIM9");
    // An empty argument counts as a value, so it replaces the file's 2.10.
    EXPECT_EQ(s.identity().firmware, "");
    EXPECT_EQ(s.reading(610), (Scenario::Reading{"12.5", "1", "Ohm"}));
    // A reading is replaced as a whole: 620=7 falls back to flag 0 and unit uA and does not keep
    // the file's mA.
    EXPECT_EQ(s.reading(620), (Scenario::Reading{"7", "0", "uA"}));
    EXPECT_EQ(s.unsupported(998), (Scenario::Unsupported{1003, true}));
    // With the code left out, 997:2 and 996 both get 6002; only the ":2" makes the second member
    // true.
    EXPECT_EQ(s.unsupported(997), (Scenario::Unsupported{6002, true}));
    EXPECT_EQ(s.unsupported(996), (Scenario::Unsupported{6002, false}));
    EXPECT_EQ(s.silentCount(), 2u);
    EXPECT_TRUE(s.isSilentWord("GRES"));
    EXPECT_EQ(s.wrongReply("STST"), "xyz");
    EXPECT_EQ(s.wrongReply("EREM"), "nack");
    EXPECT_EQ(s.rawReply("IREM"), "irem,a,,c");
    EXPECT_EQ(s.unsolicited("STST"), "gres,1,2");
    EXPECT_EQ(s.garbageAfter(), 0u);
    EXPECT_EQ(s.overlongAfter(), 3u);
    EXPECT_EQ(s.delayMs(), 40u);
    EXPECT_EQ(s.hangupAfter(), 4u);
}

TEST(CommandLine, LineLogAndHelp)
{
    const auto pty = CommandLine::parse({"--pty", "--log", "/tmp/x.log"});
    EXPECT_EQ(pty.line, CommandLine::Options::Line::Pty);
    EXPECT_EQ(pty.logFile, "/tmp/x.log");
    EXPECT_EQ(pty.scenarioFile, std::nullopt);
    const auto device = CommandLine::parse({"--device=/dev/ttyS0"});
    EXPECT_EQ(device.line, CommandLine::Options::Line::Device);
    EXPECT_EQ(device.devicePath, "/dev/ttyS0");
    // --help is accepted alone, where other lists without a line option are an error.
    EXPECT_TRUE(CommandLine::parse({"--help"}).help);
    EXPECT_NE(CommandLine::usage().find("--hangup-after N"), std::string::npos);
}

TEST(CommandLine, WrongUsageIsAnErrorSayingWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The size must equal the number of rows: a spare element would have a null message, which
    // find() cannot take.
    const std::array<Case, 17> cases{{
        {{}, "give one of --pty and --device PATH"},
        {{"--log", "x"}, "give one of --pty and --device PATH"},
        {{"--pty", "--device", "/dev/ttyS0"}, "give one of --pty and --device PATH, once"},
        {{"--pty", "--pty"}, "once"},
        {{"--pty", "--bogus"}, "unknown option --bogus"},
        {{"--pty", "extra"}, "unexpected argument \"extra\""},
        {{"--pty", "--delay"}, "--delay needs a value"},
        {{"--pty=1"}, "--pty takes no value"},
        {{"--pty", "--delay", "abc"}, "--delay: \"abc\" is not a whole number"},
        {{"--pty", "--delay", "70000"}, "--delay: delay 70000 must be 0 to 60000"},
        {{"--pty", "--reading", "610"}, "--reading: expected TEST=VALUE[,FLAG[,UNIT]]"},
        {{"--pty", "--reading", "610=1,0,mA,x"}, "--reading: expected TEST=VALUE[,FLAG[,UNIT]]"},
        {{"--pty", "--reading", "0=1"}, "--reading: test number 0 must be"},
        {{"--pty", "--unsupported", "999=abc"}, "--unsupported: \"abc\" is not a whole number"},
        {{"--pty", "--hangup-after", "0"}, "hang-up count 0 must be 1"},
        {{"--pty", "--scenario", "a", "--scenario", "b"}, "--scenario given twice"},
        {{"--pty", "--type", "A,B"}, "--type: tester type"},
    }};
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& arg : c.args)
            joined += arg + " ";
        SCOPED_TRACE(joined);
        try {
            // Only parse() runs here, so wrong values such as a delay of 70000 must be refused
            // while parsing, not later in scenario().
            CommandLine::parse(c.args);
            // ADD_FAILURE() does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const SimError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}
