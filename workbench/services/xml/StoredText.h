// The characters a stored text may not hold. A results file, a procedure and every other XML file
// the workbench writes must stay readable by any XML 1.0 parser, which refuses the control
// characters U+0000 to U+001F (but tab, line feed and carriage return), the non-characters U+FFFE
// and U+FFFF and an unpaired surrogate, even written as a character reference ("&#29;").
// A one-line text that a person types (the device under test) holds no control character at all:
// not even a line break, DEL or one of U+0080 to U+009F, which XML itself would carry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace workbench {

class StoredText {
public:
    struct Fault {
        // The character; for an unpaired surrogate, its code unit.
        char32_t character = 0;
        // Counted in characters from 1 (a surrogate pair is one character).
        std::size_t position = 0;
    };

    // Whether XML 1.0 cannot carry `c` (a surrogate code point stands for an unpaired surrogate).
    static bool xmlRefuses(char32_t c);
    // The first character of `text` that XML 1.0 cannot carry.
    static std::optional<Fault> xmlFault(std::u16string_view text);
    // The first character a one-line text may not hold: a control character other than tab, or
    // one that XML cannot carry.
    static std::optional<Fault> lineFault(std::u16string_view text);
    // "the control character U+001D (GS) at position 3", "the unpaired surrogate U+D800 at
    // position 1", "the non-character U+FFFE at position 2".
    static std::string describe(const Fault& fault);
};

} // namespace workbench
