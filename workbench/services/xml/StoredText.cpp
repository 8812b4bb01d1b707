/*
 * Finds the first character that a stored text may not hold and puts it into words for an error
 * message. The two checks share one scanner and differ only in the predicate they hand it. A hit
 * travels as a Fault, the character with its position, which the caller can pass on to be
 * described. Nothing is changed or replaced in the text, and no state is kept between calls.
 */
#include "workbench/services/xml/StoredText.h"

#include <array>
#include <cstdio>

namespace workbench {

namespace {

constexpr std::array<const char*, 32> kC0Names = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI", "DLE",
    "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
constexpr std::array<const char*, 32> kC1Names = {
    "PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",
    "DCS", "PU1", "PU2", "STS", "CCH", "MW",  "SPA", "EPA", "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Walks the characters of a UTF-16 text; an unpaired surrogate is a character of its own.
template <typename Refuses>
std::optional<StoredText::Fault> firstFault(std::u16string_view text, Refuses refuses)
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++position;
        char32_t c = text[i];
        // A high surrogate joins only with a low one directly after it, so one at the end of the
        // text stays single and reaches the predicate as a surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of i
            // skips the second unit while position grows by one.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (refuses(c)) return StoredText::Fault{c, position};
    }
    return std::nullopt;
}

} // namespace

bool StoredText::xmlRefuses(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF || isSurrogate(c);
}

std::optional<StoredText::Fault> StoredText::xmlFault(std::u16string_view text)
{
    return firstFault(text, xmlRefuses);
}

std::optional<StoredText::Fault> StoredText::lineFault(std::u16string_view text)
{
    // Tab is exempt from the control test only; line feed and carriage return, which xmlRefuses
    // lets through, are caught by isControl.
    return firstFault(text, [](char32_t c) { return (isControl(c) && c != u'\t') || xmlRefuses(c); });
}

std::string StoredText::describe(const Fault& fault)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fault.character));
    std::string what;
    if (isSurrogate(fault.character)) {
        what = std::string("the unpaired surrogate ") + code;
    } else if (fault.character == 0xFFFE || fault.character == 0xFFFF) {
        what = std::string("the non-character ") + code;
    } else {
        // Each table is indexed from the start of its range, so U+0085 takes entry 5, "NEL". DEL
        // lies outside both.
        const char* name = fault.character < 0x20    ? kC0Names[fault.character]
                           : fault.character == 0x7F ? "DEL"
                           : fault.character >= 0x80 && fault.character <= 0x9F ? kC1Names[fault.character - 0x80]
                                                                                : nullptr;
        what = std::string(isControl(fault.character) ? "the control character " : "the character ") + code;
        if (name) what += std::string(" (") + name + ")";
    }
    return what + " at position " + std::to_string(fault.position);
}

} // namespace workbench
