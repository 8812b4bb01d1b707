/*
 * Owns one automation string and frees it exactly once. Copies allocate anew, while moves, attach
 * and detach only hand the pointer over and leave null behind in the wrapper that gave it up.
 */
#include "Bstr.h"

#include "Conversions.h"
#include "Runtime.h"

#include <new>
#include <utility>

namespace {

BSTR allocate(std::u16string_view text)
{
    // With two-byte characters the limit is 1,073,741,823, which keeps the byte count within 31
    // bits.
    if (text.size() > 0x7FFFFFFFu / sizeof(OLECHAR)) throw std::bad_alloc();
    BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!s) throw std::bad_alloc();
    return s;
}

} // namespace

Bstr::Bstr(std::u16string_view text) : m_str(allocate(text)) {}

Bstr Bstr::fromUtf8(std::string_view text) { return Bstr(automation::toUtf16(text)); }

Bstr Bstr::attach(BSTR s) noexcept
{
    Bstr result;
    result.m_str = s;
    return result;
}

Bstr::Bstr(const Bstr& other) : m_str(other.m_str ? allocate(other.view()) : nullptr) {}

Bstr::Bstr(Bstr&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}

Bstr& Bstr::operator=(const Bstr& other)
{
    if (this != &other) {
        // Copied first, so a failed allocation leaves this string unchanged; the old one is freed
        // with copy.
        Bstr copy(other);
        std::swap(m_str, copy.m_str);
    }
    return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept
{
    if (this != &other) {
        reset();
        m_str = std::exchange(other.m_str, nullptr);
    }
    return *this;
}

Bstr::~Bstr() { reset(); }

BSTR* Bstr::put() noexcept
{
    // Frees the old string, which the callee's write would otherwise leak.
    reset();
    return &m_str;
}

BSTR Bstr::detach() noexcept { return std::exchange(m_str, nullptr); }

BSTR Bstr::copy() const { return m_str ? allocate(view()) : nullptr; }

void Bstr::reset() noexcept { SysFreeString(std::exchange(m_str, nullptr)); }

// Reads the stored length, so embedded NULs count.
std::size_t Bstr::size() const noexcept { return SysStringLen(m_str); }

std::u16string_view Bstr::view() const noexcept
{
    if (!m_str) return {};
    return {m_str, size()};
}

std::string Bstr::toUtf8() const { return automation::toUtf8(view()); }
