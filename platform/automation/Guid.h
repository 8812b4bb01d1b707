// Identities of interfaces and classes, parsed at compile time from their text form
// "7C6BB59C-1E13-48CD-9822-14F2F42AA8A3" (braces optional).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

namespace automation::detail {

constexpr int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses the registry form; returns false for anything else.
constexpr bool parse_guid(std::string_view text, GUID& out)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    for (std::size_t dash : {8u, 13u, 18u, 23u})
        if (text[dash] != '-') return false;
    std::uint8_t bytes[16]{};
    std::size_t b = 0;
    for (std::size_t i = 0; i < 36;) {
        if (text[i] == '-') { ++i; continue; }
        int hi = hex_digit(text[i]);
        int lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[b++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    out.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
    return true;
}

} // namespace automation::detail

// Compile-time identity: a malformed text is a compile error in a constant expression.
consteval GUID make_guid(std::string_view text)
{
    GUID g{};
    if (!automation::detail::parse_guid(text, g)) throw "malformed GUID text";
    return g;
}

// Run-time forms: "{7C6BB59C-1E13-48CD-9822-14F2F42AA8A3}" in upper case.
std::string guid_to_string(const GUID& g);
bool guid_from_string(std::string_view text, GUID& out);

inline constexpr GUID GUID_NULL{};

// The identity of an interface or class type: T::iid.
template <class T>
constexpr const IID& uuidof() { return T::iid; }
