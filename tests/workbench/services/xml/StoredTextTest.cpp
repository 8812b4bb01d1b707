// What a stored text may hold: what XML 1.0 carries (every stored file), and what a one-line text
// a person types may hold (the device under test).
#include "workbench/services/xml/StoredText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using workbench::StoredText;

namespace {

// One text with the expected outcome of both checks, so the table shows side by side where the
// rule for a single line is stricter than the one for XML.
struct StoredTextCase {
    const char* name;
    std::u16string_view text;
    // The description of the first fault, or null for none.
    const char* xml;
    const char* line;
};

// GoogleTest finds this function by its argument type and prints the case's name with it instead
// of the bytes of the structure.
void PrintTo(const StoredTextCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr char16_t kLoneHigh[] = {u'a', 0xD800, u'b', 0};
constexpr char16_t kLoneLow[] = {0xDC00, u'x', 0};
// Both halves of a pair are present but in the wrong order, so the low one is already a fault at
// position 2.
constexpr char16_t kReversedPair[] = {u'x', 0xDE00, 0xD83D, 0};
constexpr char16_t kHighAtTheEnd[] = {u'x', u'y', 0xDBFF, 0};

// Positions count characters from one. Every text that fails the XML check fails the line check
// with the same description; line breaks, DEL and NEL fail only the second, and a tab passes both.
// The literal with \x1d is split because a hexadecimal escape would otherwise swallow the digits
// after it, and the one with the null needs its length.
const StoredTextCase storedTextCases[] = {
    {"Plain", u"Infusion pump IP-7", nullptr, nullptr},
    {"EveryScriptAndBeyondTheBasicPlane", u"Prüfling Ω 漢字 \U0001F600 \U0010FFFD", nullptr, nullptr},
    {"Tab", u"SN\t0042", nullptr, nullptr},
    {"GroupSeparatorOfABarcode", u"SN\x1d" u"0042", "the control character U+001D (GS) at position 3",
     "the control character U+001D (GS) at position 3"},
    {"Escape", u"\x1b[31mred", "the control character U+001B (ESC) at position 1",
     "the control character U+001B (ESC) at position 1"},
    {"Nul", std::u16string_view(u"ab\0c", 4), "the control character U+0000 (NUL) at position 3",
     "the control character U+0000 (NUL) at position 3"},
    // A pair counts as one character.
    {"AfterAPair", u"\U0001F600\x01", "the control character U+0001 (SOH) at position 2",
     "the control character U+0001 (SOH) at position 2"},
    {"LineBreaksInXmlButNotInALine", u"one\r\ntwo", nullptr, "the control character U+000D (CR) at position 4"},
    {"LineFeed", u"one\ntwo", nullptr, "the control character U+000A (LF) at position 4"},
    // XML 1.0 allows DEL and the C1 controls; a person never means them in a device's name.
    {"Delete", u"SN\x7f", nullptr, "the control character U+007F (DEL) at position 3"},
    {"NextLine", u"a\u0085b", nullptr, "the control character U+0085 (NEL) at position 2"},
    {"NonCharacterFFFE", u"a\uFFFE", "the non-character U+FFFE at position 2", "the non-character U+FFFE at position 2"},
    {"NonCharacterFFFF", u"\uFFFF", "the non-character U+FFFF at position 1", "the non-character U+FFFF at position 1"},
    {"LoneHighSurrogate", kLoneHigh, "the unpaired surrogate U+D800 at position 2", "the unpaired surrogate U+D800 at position 2"},
    {"LoneLowSurrogate", kLoneLow, "the unpaired surrogate U+DC00 at position 1", "the unpaired surrogate U+DC00 at position 1"},
    {"ReversedPair", kReversedPair, "the unpaired surrogate U+DE00 at position 2", "the unpaired surrogate U+DE00 at position 2"},
    {"HighSurrogateAtTheEnd", kHighAtTheEnd, "the unpaired surrogate U+DBFF at position 3",
     "the unpaired surrogate U+DBFF at position 3"},
    {"Empty", u"", nullptr, nullptr},
};

class StoredTextTest : public testing::TestWithParam<StoredTextCase> {};

// Turns "no fault" into a text as well, so both outcomes are compared as strings and a mismatch
// prints readably.
std::string described(const std::optional<StoredText::Fault>& fault)
{
    return fault ? StoredText::describe(*fault) : std::string("(none)");
}

TEST_P(StoredTextTest, FindsTheFirstCharacterThatCannotBeStored)
{
    const StoredTextCase& c = GetParam();
    // Both checks run on the same text, and each reports only the first fault it meets.
    EXPECT_EQ(described(StoredText::xmlFault(c.text)), c.xml ? c.xml : "(none)");
    EXPECT_EQ(described(StoredText::lineFault(c.text)), c.line ? c.line : "(none)");
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Texts, StoredTextTest, testing::ValuesIn(storedTextCases),
                         [](const testing::TestParamInfo<StoredTextCase>& info) { return std::string(info.param.name); });

} // namespace
