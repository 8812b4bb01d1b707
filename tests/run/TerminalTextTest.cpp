// Text on its way to the terminal and the error log: every control character (C0, DEL, C1, also a
// C1 byte standing alone) becomes a visible escape, everything else stays as it is.
#include "workbench/run/TerminalText.h"
#include "workbench/services/errors/ErrorLog.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct EscapeCase {
    const char* name;
    std::string_view raw;
    std::string_view shown;
};

constexpr EscapeCase kEscapeCases[] = {
    {"PlainTextAndOtherScripts", "Prüfling № 7 – 500 µA", "Prüfling № 7 – 500 µA"},
    {"OperatingSystemCommand", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
    {"ClearTheScreen", "a\x1b[2Jb", "a\\x1B[2Jb"},
    {"CarriageReturnAndLineFeed", "passed\rfailed\n", "passed\\rfailed\\n"},
    {"Delete", "x\x7fy", "x\\x7Fy"},
    {"C1ControlSequenceIntroducer", "\xc2\x9b" "8m", "\\x9B8m"},
    {"C1OperatingSystemCommand", "\xc2\x9d" "0;x\xc2\x9c", "\\x9D0;x\\x9C"},
    {"AC1ByteOnItsOwn", "\x9b" "2J", "\\x9B2J"},
    {"TheFirstCharacterAfterTheC1Range", "\xc2\xa0", "\xc2\xa0"},
};

TEST(TerminalTextTest, EveryControlCharacterIsAVisibleEscape)
{
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workbench::ErrorLog::escaped(c.raw), c.shown);
        const QString raw = QString::fromUtf8(c.raw.data(), static_cast<qsizetype>(c.raw.size()));
        // A QString holds no byte on its own: the stray byte arrives as U+FFFD, which is no control.
        if (c.raw.find('\x9b') != 0) {
            EXPECT_EQ(workbench::TerminalText::shown(raw).toStdString(), std::string(c.shown));
        }
    }
}

} // namespace
