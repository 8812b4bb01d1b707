/*
 * Pins down the conversions between text, numbers and variants with tables of inputs and expected
 * results. Two parsers are compared: leadingNumber takes whatever number a text starts with, while
 * textToNumber wants the whole text to be one and reports why it is not. The numeric conversions
 * that return an HRESULT have to leave their output alone on failure, so the loops preset it with
 * a value such as 77 and expect to find it again. The last test covers UTF-8 and UTF-16, where
 * malformed input is replaced and not refused.
 */
#include "TestSupport.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"

#include <cmath>
#include <limits>

namespace {

using automation::formatWholeNumber;
using automation::invariantNumber;
using automation::invariantNumberSigned;
using automation::leadingNumber;

TEST(ConversionsTest, LeadingNumberTakesTheNumericPrefix)
{
    struct Case {
        const char* text;
        double expected;
    };
    // An exponent counts only if a digit follows: "1e3x" gives 1000, but "1e" and "1e+" give 1.
    // Leading blanks and tabs are skipped, while a blank after the sign leaves no number, so "- 3"
    // gives 0. In "0x10" the x ends the number after its first 0.
    constexpr Case cases[] = {
        {"12.5abc", 12.5}, {"abc", 0},    {"  -3", -3},   {".5", 0.5},     {"1e3x", 1000},   {"1e", 1},
        {"1e+", 1},        {"2E-2", 0.02}, {"-.5e1", -5}, {"", 0},         {"+7", 7},        {"-", 0},
        {".", 0},          {"3.", 3},     {"\t4", 4},     {"1,5", 1},      {"12 34", 12},    {"- 3", 0},
        {"0x10", 0},       {"1e-999", 0}, {"007", 7},     {"1.2.3", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingNumber(std::string_view(c.text)), c.expected);
        // Widening char by char is enough because the texts in the table are ASCII.
        const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(leadingNumber(std::u16string_view(wide)), c.expected);
    }
    EXPECT_EQ(leadingNumber(std::string_view("1e999")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber(std::u16string_view(u"5\u00B2")), 5) << "non-ASCII ends the number";
}

// Texts beyond the double range: the side of the range they lie on decides between 0 and an
// infinity, however the digits are spread between the point and the exponent.
TEST(ConversionsTest, NumbersBeyondTheRangeBecomeZeroOrInfinity)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 400 digits go past the double range, which ends near 1.8e308, without any help from an
    // exponent.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double leading;
        HRESULT hr;
    };
    // Neither the digits nor the exponent decides alone. A 1 after 400 zeros behind the point is
    // 1e-401: with e300 it is 1e-101 and fits, with e800 it is 1e399 and overflows. The 20-digit
    // exponents exceed a 64-bit integer and still have to fall on the right side.
    const Case cases[] = {
        {"1e999", inf, DISP_E_OVERFLOW},
        {"-1e999", -inf, DISP_E_OVERFLOW},
        {"1e-999", 0, S_OK},
        {"0." + zeros + "1", 0, S_OK},
        {"-." + zeros + "5", 0, S_OK},
        {"0." + zeros + "1e800", inf, DISP_E_OVERFLOW},
        {"0." + zeros + "1e300", 1e-101, S_OK},
        {"1" + zeros, inf, DISP_E_OVERFLOW},
        {"0.0001e400", inf, DISP_E_OVERFLOW},
        {zeros + "1e-400", 0, S_OK},
        {"1e99999999999999999999", inf, DISP_E_OVERFLOW},
        {"1e-99999999999999999999", 0, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(leadingNumber(std::string_view(c.text)), c.leading);
        double out = 77;
        // Where leadingNumber answers with an infinity, the strict form reports DISP_E_OVERFLOW.
        // Values too small for a double become 0 with S_OK in both.
        EXPECT_EQ(automation::textToNumber(std::string_view(c.text), out), c.hr);
        EXPECT_EQ(out, SUCCEEDED(c.hr) ? c.leading : 77);
    }
}

TEST(ConversionsTest, InvariantNumberIsShortestWithoutLeadingZero)
{
    struct Case {
        double value;
        const char* expected;
    };
    // The table puts the change to exponent form between 123456789012345 and 1e15 for large
    // values, and between 0.0001 and 0.00001 for small ones, where the exponent is padded to two
    // digits (1E-05). The sum 0.1 + 0.2 needs 17 digits because fewer would read back as another
    // double. Negative zero loses its sign.
    const Case cases[] = {
        {0.35, ".35"},
        {-0.5, "-.5"},
        {12, "12"},
        {12.5, "12.5"},
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {-1234.5678, "-1234.5678"},
        {0.1 + 0.2, ".30000000000000004"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {-2.5e20, "-2.5E+20"},
        {1e100, "1E+100"},
        {0.0001, ".0001"},
        {0.00001, "1E-05"},
        {-2.5e-5, "-2.5E-05"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(invariantNumber(c.value), c.expected);
        // NaN would not equal itself, so only finite values are read back. Negative zero passes
        // although its text is "0", because both zeros compare equal.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(leadingNumber(invariantNumber(c.value)), c.value) << "round trip";
        }
    }
    // A float needs the shortest text for its own precision; widened to double first, 0.1f would
    // come out as .10000000149011612.
    EXPECT_EQ(invariantNumber(0.1f), ".1");
    EXPECT_EQ(invariantNumber(12.5f), "12.5");
    EXPECT_EQ(invariantNumber(12), "12") << "integers need no cast";
}

TEST(ConversionsTest, SignedFormKeepsASignPosition)
{
    // A value that is not negative gets a blank where the minus sign would stand.
    EXPECT_EQ(invariantNumberSigned(12.5), " 12.5");
    EXPECT_EQ(invariantNumberSigned(-3), "-3");
    EXPECT_EQ(invariantNumberSigned(0), " 0");
    EXPECT_EQ(invariantNumberSigned(0.35), " .35");
    EXPECT_EQ(invariantNumberSigned(-0.5), "-.5");
}

TEST(ConversionsTest, RoundingToIntegersTakesHalvesToEven)
{
    struct Case {
        double value;
        HRESULT hr;
        std::int32_t expected;
    };
    // The range applies to the rounded value. 2147483647.5 rounds to the even 2147483648 and
    // overflows, while -2147483648.5 rounds to -2147483648 and fits. 0.49999999999999994 is the
    // double just below one half; adding 0.5 and cutting off the fraction would wrongly give 1.
    // The smallest result is written as a subtraction because 2147483648 does not fit a 32-bit int
    // literal.
    const Case cases[] = {
        {85.5, S_OK, 86},
        {84.5, S_OK, 84},
        {2.5, S_OK, 2},
        {-2.5, S_OK, -2},
        {3.5, S_OK, 4},
        {-3.5, S_OK, -4},
        {0.49999999999999994, S_OK, 0},
        {-0.4, S_OK, 0},
        {2147483647.0, S_OK, 2147483647},
        {2147483647.5, DISP_E_OVERFLOW, 0},
        {-2147483648.5, S_OK, -2147483647 - 1},
        {-2147483649.0, DISP_E_OVERFLOW, 0},
        {1e10, DISP_E_OVERFLOW, 0},
        {std::numeric_limits<double>::infinity(), DISP_E_OVERFLOW, 0},
        {std::numeric_limits<double>::quiet_NaN(), DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::int32_t out = 12345;
        EXPECT_EQ(automation::roundToInt32(c.value, out), c.hr);
        EXPECT_EQ(out, SUCCEEDED(c.hr) ? c.expected : 12345);
    }
    struct ShortCase {
        double value;
        HRESULT hr;
        std::int16_t expected;
    };
    // The same rule at 16 bits: 32767.4 rounds down and fits, 32767.5 becomes 32768 and does not,
    // and -32768.5 goes to the even -32768.
    const ShortCase shortCases[] = {
        {32767.4, S_OK, 32767},   {32767.5, DISP_E_OVERFLOW, 0}, {-32768.5, S_OK, -32768},
        {-32769, DISP_E_OVERFLOW, 0}, {1.5, S_OK, 2},            {0.5, S_OK, 0},
    };
    for (const ShortCase& c : shortCases) {
        SCOPED_TRACE(c.value);
        std::int16_t out = 99;
        EXPECT_EQ(automation::roundToInt16(c.value, out), c.hr);
        EXPECT_EQ(out, SUCCEEDED(c.hr) ? c.expected : 99);
    }
}

TEST(ConversionsTest, PatternZeroRoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Unlike roundToInt32, which turns 2.5 into 2, this gives 3. A negative value that rounds to
    // zero shows no minus sign, and 1e15 is written out in digits where invariantNumber would use
    // an exponent.
    constexpr Case cases[] = {
        {12.5, "13"}, {-12.5, "-13"}, {0.4, "0"},      {-0.4, "0"},           {0.5, "1"},
        {2.5, "3"},   {12.49, "12"},  {1234567.5, "1234568"}, {1e15, "1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatWholeNumber(c.value), c.expected);
    }
}

TEST(ConversionsTest, StrictTextToNumber)
{
    struct Case {
        const char16_t* text;
        HRESULT hr;
        double expected;
    };
    // Blanks around the number are allowed, but nothing else may be left over: "12.5abc" is 12.5
    // to leadingNumber and a type mismatch here. Text that is no number and a number out of range
    // have different codes.
    const Case cases[] = {
        {u"12.5", S_OK, 12.5},
        {u" -.5 ", S_OK, -0.5},
        {u"1E+15", S_OK, 1e15},
        {u"12.5abc", DISP_E_TYPEMISMATCH, 0},
        {u"abc", DISP_E_TYPEMISMATCH, 0},
        {u"", DISP_E_TYPEMISMATCH, 0},
        {u"  ", DISP_E_TYPEMISMATCH, 0},
        {u"1e", DISP_E_TYPEMISMATCH, 0},
        {u"1,5", DISP_E_TYPEMISMATCH, 0},
        {u"1e999", DISP_E_OVERFLOW, 0},
        {u"-1e999", DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.text));
        double out = 77;
        EXPECT_EQ(automation::textToNumber(std::u16string_view(c.text), out), c.hr);
        EXPECT_EQ(out, SUCCEEDED(c.hr) ? c.expected : 77);
    }
}

TEST(ConversionsTest, VariantToText)
{
    VARIANT v;
    VariantInit(&v);
    // The text starts non-empty so that the empty variant has to clear it. Empty converts to empty
    // text, whereas VT_NULL below is a type mismatch.
    std::u16string text = u"x";
    EXPECT_EQ(automation::variantToText(v, text), S_OK);
    EXPECT_EQ(text, u"");
    // The same variant is reused by setting the type together with its matching field. It holds no
    // string and no object, so nothing has to be cleared in between.
    v.vt = VT_I2;
    v.iVal = -5;
    EXPECT_EQ(automation::variantToText(v, text), S_OK);
    EXPECT_EQ(text, u"-5");
    v.vt = VT_R8;
    v.dblVal = -0.5;
    EXPECT_EQ(automation::variantToText(v, text), S_OK);
    EXPECT_EQ(text, u"-.5");
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_EQ(automation::variantToText(v, text), S_OK);
    EXPECT_EQ(text, u"True");
    for (VARTYPE noText : {VT_NULL, VT_ERROR, VT_UNKNOWN}) {
        SCOPED_TRACE(noText);
        v.vt = noText;
        v.punkVal = nullptr;
        EXPECT_EQ(automation::variantToText(v, text), DISP_E_TYPEMISMATCH);
    }
}

TEST(ConversionsTest, Utf8AndUtf16ReplaceMalformedInput)
{
    struct Case {
        const char* what;
        std::string_view utf8;
        std::u16string_view utf16;
    };
    // One bad sequence does not always give one U+FFFD. In C0 AF neither byte can belong to a
    // valid sequence, so there are two, while the encoded surrogate and the value beyond U+10FFFF
    // give one for the whole sequence. After an interruption the next character survives. The text
    // with a NUL needs an explicit length, and the split literals keep a following b from being
    // read as part of the hexadecimal escape.
    const Case decoding[] = {
        {"ASCII", "abc", u"abc"},
        {"two, three and four bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9D\x84\x9E", u"\u00FC\u20AC\U0001D11E"},
        {"embedded NUL", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
        {"invalid byte", "a\xFF" "b", u"a\uFFFDb"},
        {"truncated", "a\xC3", u"a\uFFFD"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"lone continuation", "\x80x", u"\uFFFDx"},
        {"interrupted sequence", "\xE2\x82x", u"\uFFFDx"},
    };
    for (const Case& c : decoding) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(automation::toUtf16(c.utf8), c.utf16);
    }
    EXPECT_EQ(automation::toUtf8(u"\u00FC\u20AC\U0001D11E"), "\xC3\xBC\xE2\x82\xAC\xF0\x9D\x84\x9E");
    // EF BF BD is U+FFFD in UTF-8. A high surrogate followed by an ordinary character has no
    // partner, and neither does a low surrogate on its own.
    EXPECT_EQ(automation::toUtf8(std::u16string_view(u"a\xD800" "b", 3)), "a\xEF\xBF\xBD" "b") << "lone surrogate";
    EXPECT_EQ(automation::toUtf8(std::u16string_view(u"\xDC00", 1)), "\xEF\xBF\xBD");
}

} // namespace
