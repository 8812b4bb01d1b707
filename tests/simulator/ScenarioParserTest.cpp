/*
 * Parses scenario text from memory and checks the Scenario that results, its defaults and the
 * error messages. parse() serves the tests that expect success and errorOf() those that expect a
 * SimError; two tests read real files through parseFile(). Settings that can be absent are
 * compared with nullopt, because zero has a meaning of its own for them.
 */
#include "ScenarioParser.h"
#include "SimError.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

using vornsim::Scenario;
using vornsim::ScenarioParser;
using vornsim::SimError;

namespace {

Scenario parse(const std::string& text)
{
    // The name "test.scn" is not opened; it only appears in front of error messages.
    std::istringstream in(text);
    return ScenarioParser::parse(in, "test.scn");
}

std::string errorOf(const std::string& text)
{
    try {
        parse(text);
    } catch (const SimError& error) {
        return error.what();
    }
    // Returned as text, so a line that is wrongly accepted fails the comparison with a readable
    // message.
    return "no error";
}

}  // namespace

TEST(ScenarioParser, ReadsEveryKey)
{
    // The text also mixes in a CR LF line end, leading blanks and a tab between fields, which must
    // not matter. The value "abc" shows that a reading need not be a number.
    const Scenario s = parse(
        "# a comment\n"
        "\n"
        "identity VORN(IN) SIM00042 2.10\r\n"
        "  reading\t610 0.153 1 Ohm\n"
        "reading 620 abc\n"
        "unsupported 999\n"
        "unsupported 998 1003 two\n"
        "unsupported 997 two\n"
        "silent 3\n"
        "silent-word GRES\n"
        "wrong-reply STST xyz\n"
        "wrong-reply EREM\n"
        "raw-reply IREM irem,VORN(IN),,1.00 with blanks\n"
        "unsolicited STST gres,610,1,9.99,1,Ohm\n"
        "garbage after 2\n"
        "overlong\n"
        "delay 50\n"
        "hangup-after 4\n");
    EXPECT_EQ(s.identity().type, "VORN(IN)");
    EXPECT_EQ(s.identity().serial, "SIM00042");
    EXPECT_EQ(s.identity().firmware, "2.10");
    EXPECT_EQ(s.reading(610), (Scenario::Reading{"0.153", "1", "Ohm"}));
    // Flag and unit left out: flag 0 and the unit of the test's family.
    EXPECT_EQ(s.reading(620), (Scenario::Reading{"abc", "0", "uA"}));
    EXPECT_EQ(s.unsupported(999), (Scenario::Unsupported{6002, false}));
    EXPECT_EQ(s.unsupported(998), (Scenario::Unsupported{1003, true}));
    // "two" may stand where the code would be; the code is then 6002.
    EXPECT_EQ(s.unsupported(997), (Scenario::Unsupported{6002, true}));
    EXPECT_EQ(s.unsupported(610), std::nullopt);
    EXPECT_EQ(s.silentCount(), 3u);
    EXPECT_TRUE(s.isSilentWord("GRES"));
    // Words are compared with their case.
    EXPECT_FALSE(s.isSilentWord("gres"));
    EXPECT_EQ(s.wrongReply("STST"), "xyz");
    EXPECT_EQ(s.wrongReply("EREM"), "nack");
    // The rest of the line is taken as it stands, with its blanks and its empty field.
    EXPECT_EQ(s.rawReply("IREM"), "irem,VORN(IN),,1.00 with blanks");
    EXPECT_EQ(s.unsolicited("STST"), "gres,610,1,9.99,1,Ohm");
    EXPECT_EQ(s.unsolicited("GRES"), std::nullopt);
    EXPECT_EQ(s.garbageAfter(), 2u);
    // "overlong" without "after N" means from the first command on, which is 0 and not nullopt.
    EXPECT_EQ(s.overlongAfter(), 0u);
    EXPECT_EQ(s.delayMs(), 50u);
    EXPECT_EQ(s.hangupAfter(), 4u);
}

TEST(ScenarioParser, AnEmptyFileGivesTheDefaultTester)
{
    const Scenario s = parse("");
    EXPECT_EQ(s.identity().type, "VORN(IN)");
    EXPECT_EQ(s.identity().serial, "SIM00001");
    EXPECT_EQ(s.identity().firmware, "1.00");
    EXPECT_EQ(s.reading(610), Scenario::defaultReading(610));
    EXPECT_EQ(s.silentCount(), 0u);
    // Nullopt means no garbage at all; 0 would mean garbage from the first command.
    EXPECT_EQ(s.garbageAfter(), std::nullopt);
    EXPECT_EQ(s.overlongAfter(), std::nullopt);
    EXPECT_EQ(s.hangupAfter(), std::nullopt);
    EXPECT_EQ(s.delayMs(), 0u);
}

TEST(ScenarioParser, ALaterSettingReplacesAnEarlierOne)
{
    const Scenario s = parse("reading 610 1 0 mA\nreading 610 2 1 mA\nunsupported 620 1003\nunsupported 620\n"
                             "delay 5\ndelay 7\n");
    EXPECT_EQ(s.reading(610).value, "2");
    // The second line replaces the whole entry: its missing code becomes the default 6002 and does
    // not keep 1003 from the line before.
    EXPECT_EQ(s.unsupported(620)->code, 6002);
    EXPECT_EQ(s.delayMs(), 7u);
}

TEST(ScenarioParser, DefaultReadingsFollowTheTestFamilies)
{
    struct Case {
        std::int64_t test;
        const char* value;
        const char* unit;
    };
    // Several rows sit on the edges of a family: 410 and 420 give ohms while 409 and 421 give
    // 1.000 V, and 640 gives microamperes while 641 is back at 1.000 V.
    constexpr std::array<Case, 16> cases{{
        {210, "230.0", "V"},
        {409, "1.000", "V"},
        {410, "0.123", "Ohm"},
        {420, "0.123", "Ohm"},
        {421, "1.000", "V"},
        {610, "250", "uA"},
        {640, "250", "uA"},
        {641, "1.000", "V"},
        {760, "50", "uA"},
        {965, "10", "uA"},
        {1020, "199.9", "MOhm"},
        {1110, "10", "uA"},
        {1220, "20", "uA"},
        {1235, "1500", "mA"},
        {1240, "150", "uA"},
        {1245, "150", "uA"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        // The flag of a default reading is "0" in all these rows.
        EXPECT_EQ(Scenario::defaultReading(c.test), (Scenario::Reading{c.value, "0", c.unit}));
    }
}

TEST(ScenarioParser, AMalformedLineIsReportedWithFileAndLineNumber)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Each row breaks one rule. Some sit right at a limit, such as delay 60001 against a maximum
    // of 60000, or hangup-after 0 where counting starts at 1. "1,5" is refused as a reading
    // because the comma separates fields in a reply. The size must equal the number of rows, since
    // a spare element would have null pointers that std::string cannot take.
    constexpr std::array<Case, 23> cases{{
        {"colour red", "unknown key \"colour\""},
        {"identity VORN(IN) SIM1", "expected: identity TYPE SERIAL FIRMWARE"},
        {"identity VORN(IN) S,1 1.0", "serial number"},
        {"identity VORN(IN) SIM1 1.0 extra", "expected: identity"},
        {"reading 610", "expected: reading TEST VALUE"},
        {"reading 0 1.0", "test number 0 must be"},
        {"reading x 1.0", "test number \"x\" is not a whole number"},
        {"reading 610 1,5", "reading \"1,5\""},
        {"reading 610 1 0 Ohm more", "expected: reading"},
        {"unsupported", "expected: unsupported"},
        {"unsupported 999 1003 three", "expected \"two\""},
        {"unsupported 999 1003 two two", "expected: unsupported"},
        {"unsupported 999 40000", "error code 40000 must be 0 to 32767"},
        {"silent -1", "silent count -1 must be"},
        {"silent", "expected: silent N"},
        {"silent-word GR,ES", "silent word"},
        {"wrong-reply", "expected: wrong-reply"},
        {"raw-reply GRES", "expected: raw-reply WORD LINE"},
        {"unsolicited STST", "expected: unsolicited WORD LINE"},
        {"garbage before 2", "expected: garbage [after N]"},
        {"delay 60001", "delay 60001 must be 0 to 60000"},
        {"hangup-after 0", "hang-up count 0 must be 1"},
        {"overlong after", "expected: overlong [after N]"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third, so the comment and the blank line above it must be counted.
        // The valid line after it must not hide the error.
        const std::string error = errorOf("# header\n\n" + std::string(c.line) + "\nreading 610 1.0\n");
        // Checked apart from the message, so that the place must stand at the very start.
        EXPECT_TRUE(error.starts_with("test.scn:3: ")) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScenarioParser, ARawReplyMustFitOneLine)
{
    // The limit of 255 characters leaves out the key and the word: 256 fail and 255 pass. It is
    // the longest line that LineFramer accepts.
    EXPECT_NE(errorOf("raw-reply GRES " + std::string(256, 'x')).find("test.scn:1: raw reply"), std::string::npos);
    EXPECT_EQ(parse("raw-reply GRES " + std::string(255, 'x')).rawReply("GRES")->size(), 255u);
}

TEST(ScenarioParser, AMissingFileIsAnErrorNamingTheFile)
{
    try {
        ScenarioParser::parseFile("/nonexistent/dir/none.scn");
        FAIL() << "no error";
    } catch (const SimError& error) {
        // A file that cannot be read has no line number, so only its path stands before the
        // message.
        EXPECT_NE(std::string(error.what()).find("/nonexistent/dir/none.scn: cannot read scenario"), std::string::npos);
    }
}

TEST(ScenarioParser, TheShippedExamplesLoad)
{
    // The names are listed by hand; a new example is checked only once it is added here.
    // VORN_SIM_EXAMPLES must be defined by the build as the folder that holds them.
    for (const char* name : {"default", "silent", "unsupported", "hangup", "garbage"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(ScenarioParser::parseFile(std::string(VORN_SIM_EXAMPLES) + "/" + name + ".scn"));
    }
}
