#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornsim {

// What may travel in a frame, and how frames are shown in the log.
class TextRules {
public:
    // The longest line the framing accepts, without its CR LF.
    static constexpr std::size_t maxLineLength = 255;

    // A parameter: printable ASCII (space included), no separator; may be empty.
    static bool isField(std::string_view text);
    // A command or reply word: non-empty, printable ASCII, no space, no separator.
    static bool isWord(std::string_view text);
    // A whole line: non-empty printable ASCII, at most maxLineLength characters.
    static bool isLine(std::string_view text);
    // Decimal digits with an optional leading minus sign, within [min, max].
    static std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max);
    // Printable ASCII unchanged, backslash doubled, everything else as \r, \n or \xNN.
    static std::string escape(std::string_view bytes);
};

}  // namespace vornsim
