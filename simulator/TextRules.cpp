/*
 * Checks and parses text without keeping any state, with one shared notion of printable ASCII for
 * both the checks and the escaping.
 */
#include "TextRules.h"

#include <algorithm>
#include <charconv>

namespace vornsim {

namespace {

bool isPrintable(char c)
{
    // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7E).
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

bool TextRules::isField(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isPrintable(c) && c != ','; });
}

bool TextRules::isWord(std::string_view text)
{
    // A tab needs no test of its own, since isField() refuses it.
    return !text.empty() && text.find(' ') == std::string_view::npos && isField(text);
}

bool TextRules::isLine(std::string_view text)
{
    return !text.empty() && text.size() <= maxLineLength && std::all_of(text.begin(), text.end(), isPrintable);
}

std::optional<std::int64_t> TextRules::parseInteger(std::string_view text, std::int64_t min, std::int64_t max)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // Refuses an empty text, "-" and "+5" before any conversion.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits is refused through the error code rather than wrapped.
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string TextRules::escape(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before isPrintable(), which also accepts a backslash and would leave it single.
        if (c == '\\') {
            out += "\\\\";
        } else if (isPrintable(c)) {
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += "\\x";
            // The unsigned byte keeps both indexes within 0 to 15: 0xE9 gives "e", then "9".
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace vornsim
