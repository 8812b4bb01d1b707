// The comms component's line framing and line settings, without a line.
#include "workbench/services/comms/LineFramer.h"
#include "workbench/services/comms/LineSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using workbench::LineFramer;
using workbench::LineSettings;

namespace {

// Accepted lines as they are, dropped ones as "!reason".
std::vector<std::string> describe(const std::vector<LineFramer::Line>& lines)
{
    std::vector<std::string> out;
    for (const LineFramer::Line& line : lines)
        out.push_back(line.accepted() ? line.text.toStdString() : std::string("!") + LineFramer::dropReason(line.drop));
    return out;
}

// One framer takes all the chunks, so a partial line carries over from one chunk to the next. The
// lines are gathered into a single list, which shows what came out but not after which chunk.
std::vector<std::string> feedAll(const std::vector<std::string>& chunks)
{
    LineFramer framer;
    std::vector<std::string> out;
    for (const std::string& chunk : chunks)
        for (const std::string& line : describe(framer.feed(QByteArrayView(chunk.data(), qsizetype(chunk.size())))))
            out.push_back(line);
    return out;
}

// Each chunk stands for one read, and the expected lines use the notation of describe, with "!"
// before a drop reason.
struct FeedCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
};

// The differing last character would show a line cut or shifted at the limit; line256 is one
// character over it.
const std::string line255 = std::string(254, 'x') + "y";
const std::string line256 = std::string(256, 'x');

// A line ends only at CR directly followed by LF, even when the two arrive in separate reads. Any
// other control character spoils the whole line up to that end: "ab\n" and "cd\r\n" make one
// dropped line, not two. The NUL case gives its length of 5 because a plain literal would stop
// after "a". In the case across reads neither chunk of 200 is too long alone, but together they
// make 400.
const std::vector<FeedCase> feedCases = {
    {"one line", {"IREM\r\n"}, {"IREM"}},
    {"two lines in one read", {"stst\r\ngres,1,2\r\n"}, {"stst", "gres,1,2"}},
    {"split across reads", {"gr", "es,12.5,0,O", "hm\r", "\n"}, {"gres,12.5,0,Ohm"}},
    {"no CR LF yet", {"irem,VORN(IN)"}, {}},
    {"garbage wrapped in control characters",
     {"\x1birem,A,B,C\x07\x7f\r\nirem,A,B,C\r\n"},
     {"!control", "irem,A,B,C"}},
    {"lone LF inside", {"ab\ncd\r\nok\r\n"}, {"!control", "ok"}},
    {"lone CR inside", {"ab\rcd\r\nok\r\n"}, {"!control", "ok"}},
    {"CR CR LF", {"ab\r\r\nok\r\n"}, {"!control", "ok"}},
    {"LF alone does not end a line", {"ab\n", "cd\r\n"}, {"!control"}},
    {"byte above 0x7E", {"ab\xe9\r\nok\r\n"}, {"!control", "ok"}},
    {"NUL byte", {std::string("a\0b\r\n", 5)}, {"!control"}},
    {"empty line", {"\r\n\r\nok\r\n"}, {"!empty", "!empty", "ok"}},
    {"255 characters", {line255 + "\r\n"}, {line255}},
    {"256 characters", {line256 + "\r\nok\r\n"}, {"!overlong", "ok"}},
    {"over-long line across reads", {std::string(200, 'a'), std::string(200, 'b'), "\r\nok\r\n"}, {"!overlong", "ok"}},
    {"commas and blanks are ordinary", {"ERRM, 1003,,x\r\n"}, {"ERRM, 1003,,x"}},
};

TEST(LineFramerTest, FeedsBytesIntoLines)
{
    for (const FeedCase& c : feedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feedAll(c.chunks), c.lines);
    }
}

TEST(LineFramerTest, EndlessLineIsDroppedWithBoundedMemory)
{
    LineFramer framer;
    const QByteArray chunk(4096, 'z');
    // 256 chunks of 4096 bytes make 1048576 characters without a line end, and nothing may be
    // reported until that end arrives.
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(framer.feed(chunk).empty());
    const std::vector<LineFramer::Line> lines = framer.feed("\r\nirem\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].drop, LineFramer::Drop::Overlong);
    // The length counts every character received, while the text keeps only the first
    // dropHeadLength of them, so for an over-long line the two do not agree.
    EXPECT_EQ(lines[0].length, 4096 * 256);
    EXPECT_EQ(lines[0].text, QByteArray(LineFramer::dropHeadLength, 'z'));
    EXPECT_EQ(lines[1].text, "irem");
}

TEST(LineFramerTest, ResetForgetsThePartialLine)
{
    LineFramer framer;
    EXPECT_FALSE(framer.hasPartialLine());
    EXPECT_TRUE(framer.feed("irem,cut off").empty());
    EXPECT_TRUE(framer.hasPartialLine());
    framer.reset();
    EXPECT_FALSE(framer.hasPartialLine());
    // With the partial text forgotten, the CR LF that arrives next ends an empty line.
    EXPECT_EQ(describe(framer.feed("\r\nstst\r\n")), (std::vector<std::string>{"!empty", "stst"}));

    // A pending CR is part of the partial line too.
    EXPECT_TRUE(framer.feed("gres\r").empty());
    EXPECT_TRUE(framer.hasPartialLine());
    framer.reset();
    // Had the CR survived the reset, this LF would have completed "gres" and "ok" would have been
    // accepted. Instead the LF is a stray control character at the head of "ok", so a single
    // dropped line comes out.
    EXPECT_EQ(describe(framer.feed("\nok\r\n")), (std::vector<std::string>{"!control"}));
}

TEST(LineFramerTest, FramesMessages)
{
    EXPECT_EQ(LineFramer::frame(u"IREM", {}), "IREM\r\n");
    EXPECT_EQ(LineFramer::frame(u"STST", {"610", "1"}), "STST,610,1\r\n");
    // An empty last parameter still gets its comma, which is what lets split tell it from no
    // parameter.
    EXPECT_EQ(LineFramer::frame(u"STST", {"-5", ""}), "STST,-5,\r\n");
    // "X", a comma and 253 characters make exactly 255, the longest line allowed; the CR LF is not
    // counted towards the limit.
    EXPECT_EQ(LineFramer::frame(u"X", {QString(253, u'p')}).size(), 255 + 2);
}

TEST(LineFramerTest, RefusesWhatCannotBeFramed)
{
    // The reason is a fragment looked for in the exception text, not the whole message. Parameters
    // are numbered from 0 there, so "1,2" in second place is parameter 1.
    struct Refused {
        const char* name;
        QString command;
        QStringList parameters;
        const char* reason;
    };
    // In the last case "X", the comma and 254 characters make 256, one more than the longest line
    // that can be framed.
    const Refused cases[] = {
        {"empty command", "", {}, "command word is empty"},
        {"comma in command", "ST,ST", {}, "command word holds \",\""},
        {"comma in parameter", "STST", {"610", "1,2"}, "parameter 1 holds \",\""},
        {"CR in parameter", "STST", {"6\r10"}, "parameter 0 holds the character U+000d"},
        {"LF in parameter", "STST", {"610\n"}, "U+000a"},
        {"non-ASCII", QString::fromUtf8("M\xc3\xa9S"), {}, "U+00e9"},
        {"DEL", "STST", {"\x7f"}, "U+007f"},
        {"longer than 255", "X", {QString(254, u'p')}, "256 characters long"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            LineFramer::frame(c.command, c.parameters);
            // Reached only when frame returns without throwing.
            ADD_FAILURE() << "framed";
        } catch (const workbench::FramingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(LineFramerTest, SplitsLinesAndReadsBackWhatItFramed)
{
    const LineFramer::Message gres = LineFramer::split("gres,610,1,0.250,0,mA");
    EXPECT_EQ(gres.command, "gres");
    EXPECT_EQ(gres.parameters, (QStringList{"610", "1", "0.250", "0", "mA"}));
    // Without a comma the parameter list is empty, whereas the trailing comma below gives one
    // empty parameter.
    EXPECT_EQ(LineFramer::split("EREM").parameters, QStringList());
    EXPECT_EQ(LineFramer::split("irem,").parameters, QStringList{""});

    // Empty parameters at both ends are the ones a careless split would lose. The framed text is
    // "W,,a b,-1," and has to give all four back.
    const QStringList parameters{"", "a b", "-1", ""};
    LineFramer framer;
    const std::vector<LineFramer::Line> lines = framer.feed(LineFramer::frame(u"W", parameters));
    ASSERT_EQ(lines.size(), 1u);
    const LineFramer::Message back = LineFramer::split(lines[0].text);
    EXPECT_EQ(back.command, "W");
    EXPECT_EQ(back.parameters, parameters);
}

TEST(LineSettingsTest, ParsesEveryField)
{
    struct Good {
        const char* text;
        LineSettings settings;
        const char* canonical;
    };
    // The parity letter is read in either case but written in upper case, so "19200,n,7,2" comes
    // back with N. Baud rates 1 and 4000000 are the ends of the accepted range; the malformed
    // cases below hold their neighbours 0 and 4000001.
    const Good cases[] = {
        {"9600,O,8,1", {9600, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::OneStop}, "9600,O,8,1"},
        {"19200,n,7,2", {19200, QSerialPort::NoParity, QSerialPort::Data7, QSerialPort::TwoStop}, "19200,N,7,2"},
        {"300,E,5,1.5", {300, QSerialPort::EvenParity, QSerialPort::Data5, QSerialPort::OneAndHalfStop}, "300,E,5,1.5"},
        {"115200,M,6,1", {115200, QSerialPort::MarkParity, QSerialPort::Data6, QSerialPort::OneStop}, "115200,M,6,1"},
        {"1,s,8,2", {1, QSerialPort::SpaceParity, QSerialPort::Data8, QSerialPort::TwoStop}, "1,S,8,2"},
        {"4000000,O,8,1", {4000000, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::OneStop}, "4000000,O,8,1"},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text);
        const LineSettings parsed = LineSettings::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed, c.settings);
        EXPECT_EQ(parsed.toString(), c.canonical);
    }
}

TEST(LineSettingsTest, MalformedTextsNameTheTextAndTheFault)
{
    struct Bad {
        const char* text;
        const char* reason;
    };
    // The number of fields decides first: semicolons leave one single field, so the whole form is
    // reported, while ",O,8,1" has four fields and fails on its empty baud rate. Fields are
    // matched strictly as text, so a sign, a blank, "08" or "1.0" is refused even where the number
    // itself would be valid.
    const Bad cases[] = {
        {"", "expected baud,parity,data bits,stop bits"},
        {"9600", "expected baud"},
        {"9600,O,8", "expected baud"},
        {"9600,O,8,1,1", "expected baud"},
        {"9600;O;8;1", "expected baud"},
        {"abc,O,8,1", "baud rate \"abc\""},
        {"-9600,O,8,1", "baud rate \"-9600\""},
        {"+9600,O,8,1", "baud rate \"+9600\""},
        {" 9600,O,8,1", "baud rate \" 9600\""},
        {"0,O,8,1", "baud rate \"0\""},
        {"4000001,O,8,1", "baud rate \"4000001\""},
        {"99999999999,O,8,1", "baud rate \"99999999999\""},
        {",O,8,1", "baud rate \"\""},
        {"9600,X,8,1", "parity \"X\" is not one of N, O, E, M, S"},
        {"9600,OO,8,1", "parity \"OO\""},
        {"9600,,8,1", "parity \"\""},
        {"9600,O,9,1", "data bits \"9\""},
        {"9600,O,4,1", "data bits \"4\""},
        {"9600,O,08,1", "data bits \"08\""},
        {"9600,O,8,3", "stop bits \"3\""},
        {"9600,O,8,1.0", "stop bits \"1.0\""},
        {"9600,O,8,1 ", "stop bits \"1 \""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            LineSettings::parse(QString::fromLatin1(c.text));
            ADD_FAILURE() << "parsed";
        } catch (const workbench::LineSettingsError& e) {
            const std::string message = e.what();
            // The message has to quote the complete text as well as the faulty field, so that a
            // bad setting can be recognised from the error alone.
            EXPECT_NE(message.find(std::string("malformed line settings \"") + c.text + "\""), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

} // namespace
