/*
 * Converts a GUID from its five-group text to the structure and back. Parsing cuts the text at
 * fixed group lengths and passes each group to a digit reader; a wrong length, separator or digit
 * gives an empty result. Writing prints the fields in the same order in upper case, so lower-case
 * text parses but does not come back unchanged.
 */
#include "GuidText.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// Does not check the length: an empty view gives 0 and more than 16 digits would lose the high
// ones. The caller passes 4 to 12 digits, so neither case arises.
std::optional<std::uint64_t> hex_value(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace

std::optional<GUID> parse_guid_text(std::string_view text)
{
    constexpr std::array<std::size_t, 5> lengths{8, 4, 4, 4, 12};
    std::array<std::uint64_t, 5> groups{};
    std::size_t at = 0;
    for (std::size_t g = 0; g < lengths.size(); ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != '-') return std::nullopt;
            ++at;
        }
        if (at + lengths[g] > text.size()) return std::nullopt;
        auto value = hex_value(text.substr(at, lengths[g]));
        if (!value) return std::nullopt;
        groups[g] = *value;
        at += lengths[g];
    }
    // Text left over after the fifth group makes the whole input invalid.
    if (at != text.size()) return std::nullopt;

    GUID guid{};
    guid.Data1 = static_cast<std::uint32_t>(groups[0]);
    guid.Data2 = static_cast<std::uint16_t>(groups[1]);
    guid.Data3 = static_cast<std::uint16_t>(groups[2]);
    guid.Data4[0] = static_cast<std::uint8_t>(groups[3] >> 8);
    guid.Data4[1] = static_cast<std::uint8_t>(groups[3]);
    // The last group is stored high byte first: 0050DA3393D8, shifted by 40 down to 0, fills
    // Data4[2] to Data4[7] with 00, 50, DA, 33, 93, D8.
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<std::uint8_t>(groups[4] >> (8 * (5 - i)));
    return guid;
}

std::string guid_text(const GUID& guid)
{
    // The text takes 32 digits, 4 hyphens and a terminating null, 37 characters in all.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return buffer;
}
