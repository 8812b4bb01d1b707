/*
 * Feeds bytes to a LineFramer and compares the events that come back, written as short strings by
 * summary(). The framer keeps an unfinished line between feed() calls, so a test that sends a line
 * in pieces must use one framer throughout. A bad line may cost only itself, which a good EREM
 * sent after it proves.
 */
#include "LineFramer.h"

#include <gtest/gtest.h>

#include <array>

using vornsim::LineFramer;
using Kind = LineFramer::Event::Kind;

namespace {

// "L:<line>" for an accepted line, "D:<reason>:<length>" for a dropped one.
std::vector<std::string> summary(const std::vector<LineFramer::Event>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.kind == Kind::Line ? "L:" + e.text : "D:" + e.reason + ":" + std::to_string(e.length));
    return out;
}

}  // namespace

TEST(LineFramer, SplitsOnCrLfWhereverTheBytesArriveInPieces)
{
    LineFramer framer;
    EXPECT_TRUE(framer.feed("ST").empty());
    // The CR ends this piece and its LF opens the next, so the framer must wait before it can call
    // the CR a lone one.
    EXPECT_TRUE(framer.feed("ST,610,1\r").empty());
    EXPECT_EQ(summary(framer.feed("\nGRES,610,1\r\nIREM\r\nEREM")),
              (std::vector<std::string>{"L:STST,610,1", "L:GRES,610,1", "L:IREM"}));
    EXPECT_EQ(summary(framer.feed("\r\n")), (std::vector<std::string>{"L:EREM"}));
}

TEST(LineFramer, DropsBadLinesWholeAndRecoversOnTheNextLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // Lengths leave out the closing CR LF but count the bad byte: IR, 0x01 and EM make 5. The
    // literal is split after \x01 because the E would otherwise be read as a hex digit.
    const std::array<Case, 9> cases{{
        {"255 characters pass", std::string(255, 'A') + "\r\n", "L:" + std::string(255, 'A')},
        {"256 characters are over-long", std::string(256, 'A') + "\r\n", "D:overlong:256"},
        {"far over-long", std::string(5000, 'A') + "\r\n", "D:overlong:5000"},
        {"control character", "IR\x01" "EM\r\n", "D:control:5"},
        {"lone CR inside", "IR\rEM\r\n", "D:control:5"},
        {"lone LF inside", "IR\nEM\r\n", "D:control:5"},
        {"byte above 0x7E", "IREM\xe9\r\n", "D:control:5"},
        {"DEL", "IREM\x7f\r\n", "D:control:5"},
        {"empty line", "\r\n", "D:empty:0"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFramer framer;
        EXPECT_EQ(summary(framer.feed(c.bytes + "EREM\r\n")), (std::vector<std::string>{c.expected, "L:EREM"}));
    }
}

TEST(LineFramer, CrBeforeCrLfIsAControlCharacterOfThatLine)
{
    LineFramer framer;
    // Only the last CR belongs to the line end; the first is the fifth byte of the line.
    EXPECT_EQ(summary(framer.feed("IREM\r\r\nEREM\r\n")), (std::vector<std::string>{"D:control:5", "L:EREM"}));
}

TEST(LineFramer, KeepsOnlyTheFirstBytesOfAnOverlongLine)
{
    LineFramer framer;
    const auto events = framer.feed(std::string(100000, 'A') + "\r\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].length, 100000u);
    // The length counts all 100000 bytes while the stored text stays bounded, so an endless line
    // cannot fill the memory.
    EXPECT_LE(events[0].text.size(), 256u);
}
