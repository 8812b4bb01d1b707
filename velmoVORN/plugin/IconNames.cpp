/*
 * Turns a test identifier and a size code into the name of an icon. name() drops identifiers
 * outside 16 bits, answers 0 itself and splits the rest: multiples of 100 go to sequenceIcon, the
 * others to testIcon, which passes large icons on to largeTestIcon. No state is kept; the tables
 * are constants matched against the decimal text of the identifier. An empty result means that no
 * icon is named.
 */
#include "velmoVORN/plugin/IconNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

std::u16string decimalText(LONG id)
{
    const std::string digits = std::to_string(id);
    return std::u16string(digits.begin(), digits.end());
}

template <std::size_t N>
bool textIsOneOf(const std::u16string& text, const std::array<std::u16string_view, N>& values)
{
    return std::find(values.begin(), values.end(), text) != values.end();
}

// Tests drawn with the small icon's white form.
constexpr std::array<std::u16string_view, 19> whiteItems = {
    u"420",  u"915",  u"925",  u"935",  u"945",  u"955",  u"965",  u"1115", u"1125", u"1135",
    u"1145", u"1155", u"1165", u"1210", u"1220", u"1230", u"1235", u"1240", u"1245"};

constexpr std::array<std::u16string_view, 2> leakageAuxiliary = {u"1210", u"1220"};
constexpr std::array<std::u16string_view, 4> currents = {u"1230", u"1235", u"1240", u"1245"};
constexpr std::array<std::u16string_view, 2> insulation = {u"1010", u"1020"};

// Sequences and groups drawn in the white form.
constexpr std::array<std::u16string_view, 7> whiteSequences = {u"1000", u"1200", u"1400", u"1500",
                                                               u"1700", u"1300", u"400"};

// id and text must be the same number, as some tests look at one and some at the other. The first
// match wins; an identifier in no family, such as 810, gives the empty text.
std::u16string largeTestIcon(LONG id, const std::u16string& text)
{
    if (text == u"210") return u"TE:MV(32X16)";
    if (text == u"410") return u"TE:PE(32X16)";
    if (IconNames::textInRange(id, u"610", u"640")) return u"TE:ELC(32X16)";
    if (IconNames::textInRange(id, u"710", u"760")) return u"TE:ENC(32X16)";
    if (textIsOneOf(text, leakageAuxiliary)) return u"TE:ALC(32X16)";
    if (textIsOneOf(text, currents)) return u"TE:CUR(32X16)";
    if (text == u"420") return u"TE:PE(32X16)_WHT";
    // The last digit picks the form: 910 gives the plain name, 915 the white one.
    if (IconNames::textInRange(id, u"910", u"965") || IconNames::textInRange(id, u"1110", u"1165"))
        return id % 10 == 5 ? u"TE:PLC(32X16)_WHT" : u"TE:PLC(32X16)";
    if (textIsOneOf(text, insulation)) return u"TE:ISO(32X16)";
    return {};
}

std::u16string testIcon(LONG id, LONG size)
{
    const std::u16string text = decimalText(id);
    if (size == IconNames::SmallIcon) return textIsOneOf(text, whiteItems) ? u"TE:ITEM(16X16)_WHT" : u"TE:ITEM(16x16)";
    if (size == IconNames::LargeIcon) return largeTestIcon(id, text);
    return {};
}

std::u16string sequenceIcon(LONG id, LONG size)
{
    const bool white = textIsOneOf(decimalText(id), whiteSequences);
    // Any size but LargeIcon gets the group name here, whereas testIcon answers an unknown size
    // with the empty text.
    if (size == IconNames::LargeIcon) return white ? u"TE:SEQ(32X16)_WHT" : u"TE:SEQ(32X16)";
    return white ? u"TE:GROUP(16X16)_WHT" : u"TE:GROUP(16x16)";
}

} // namespace

bool IconNames::textInRange(LONG id, std::u16string_view first, std::u16string_view last)
{
    // A minus sign sorts before the digits, so a negative identifier lies below any bound that
    // starts with a digit.
    const std::u16string text = decimalText(id);
    const std::u16string_view view(text);
    return view >= first && view <= last;
}

std::u16string IconNames::name(LONG lTestID, LONG eisSize)
{
    if (lTestID < std::numeric_limits<std::int16_t>::min() || lTestID > std::numeric_limits<std::int16_t>::max())
        return {};
    // Zero is answered first because 0 % 100 is 0 and would otherwise reach sequenceIcon.
    if (lTestID == 0) return std::u16string(PlugInIcon);
    if (lTestID % 100 != 0) return testIcon(lTestID, eisSize);
    return sequenceIcon(lTestID, eisSize);
}
