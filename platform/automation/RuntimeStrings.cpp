// The string functions: a 32-bit byte length, the characters, a terminating NUL.
#include "Runtime.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t prefix = sizeof(std::uint32_t);
// The largest byte length that fits the prefix with room for the terminator.
constexpr std::size_t max_bytes = 0x7FFFFFF0u;

// A BSTR points at its first character, with the length just before it. The string must not be
// null; the callers below test that.
std::uint32_t byteLength(BSTR s) noexcept
{
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - prefix, prefix);
    return bytes;
}

} // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch)
{
    // Computed in size_t because the byte count of a large cch does not fit 32 bits.
    const std::size_t bytes = std::size_t{cch} * sizeof(OLECHAR);
    if (bytes > max_bytes) return nullptr;
    // Three characters take 4 + 6 + 2 = 12 bytes; the stored length is 6 and leaves out the
    // terminator.
    char* block = static_cast<char*>(std::malloc(prefix + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    const auto length = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &length, prefix);
    auto* text = reinterpret_cast<OLECHAR*>(block + prefix);
    // Without source text the string is filled with NULs, ready for the caller to write into.
    if (pch) std::memcpy(text, pch, bytes);
    else std::memset(text, 0, bytes);
    text[cch] = u'\0';
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz) return nullptr;
    std::size_t length = 0;
    while (psz[length] != u'\0') ++length;
    // Checked before the cast, which could otherwise cut a huge length down to a small one.
    if (length > max_bytes / sizeof(OLECHAR)) return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(length));
}

void SysFreeString(BSTR bstr)
{
    // The block begins at the prefix, so that is the address to free.
    if (bstr) std::free(reinterpret_cast<char*>(bstr) - prefix);
}

UINT SysStringLen(BSTR bstr) { return bstr ? byteLength(bstr) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR bstr) { return bstr ? byteLength(bstr) : 0; }

} // extern "C"
