/*
 * Checks the text helpers of TextRules at their edges: integers within a range, escaping of
 * unprintable bytes, and what counts as a field, word or line. Each test calls the static
 * functions directly and shares no state with the others.
 */
#include "TextRules.h"

#include <gtest/gtest.h>

#include <array>

using vornsim::TextRules;

TEST(TextRules, ParseIntegerTakesPlainDecimalsOnlyWithinTheRange)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    constexpr std::array<Case, 10> cases{{
        {"610", 610},
        {"-5", -5},
        {"0007", 7},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"+1", std::nullopt},
        {"12a", std::nullopt},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextRules::parseInteger(c.text, -32768, 32767), c.expected);
    }
    // Too long for 64 bits, so even the widest range must give nothing and not a wrapped value.
    EXPECT_EQ(TextRules::parseInteger("99999999999999999999999", INT64_MIN, INT64_MAX), std::nullopt);
}

TEST(TextRules, EscapeShowsEveryNonPrintableByteAndKeepsBackslashesApart)
{
    EXPECT_EQ(TextRules::escape("STST,610,1"), "STST,610,1");
    // The length is given because bytes are meant, and "\x1b" is split off because the following
    // "a" would be read as another hex digit.
    EXPECT_EQ(TextRules::escape(std::string("\x1b" "a\r\n\x7f\xff\\x", 8)), "\\x1ba\\r\\n\\x7f\\xff\\\\x");
    EXPECT_EQ(TextRules::escape(std::string("\0", 1)), "\\x00");
}

TEST(TextRules, FieldsWordsAndLines)
{
    EXPECT_TRUE(TextRules::isField(""));
    EXPECT_TRUE(TextRules::isField("M Ohm"));
    EXPECT_FALSE(TextRules::isField("1,2"));
    EXPECT_FALSE(TextRules::isField("a\tb"));
    EXPECT_FALSE(TextRules::isWord(""));
    EXPECT_FALSE(TextRules::isWord("a b"));
    EXPECT_TRUE(TextRules::isWord("VORN(IN)"));
    // The longest line has 255 characters; 256 is the first length refused.
    EXPECT_TRUE(TextRules::isLine(std::string(255, 'x')));
    EXPECT_FALSE(TextRules::isLine(std::string(256, 'x')));
    EXPECT_FALSE(TextRules::isLine(""));
    EXPECT_TRUE(TextRules::isLine("gres,610,1,0.3"));
}
