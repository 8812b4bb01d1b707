// An owning automation string.
#pragma once

#include "Types.h"

#include <string>
#include <string_view>

class Bstr {
public:
    // Null string; it reads as empty.
    Bstr() noexcept = default;
    // A copy of text, embedded NULs included. Throws std::bad_alloc when out of memory.
    explicit Bstr(std::u16string_view text);
    explicit Bstr(const char16_t* text) : Bstr(text ? std::u16string_view(text) : std::u16string_view()) {}
    static Bstr fromUtf8(std::string_view text);
    // Takes ownership of an existing string.
    static Bstr attach(BSTR s) noexcept;
    Bstr(const Bstr& other);
    Bstr(Bstr&& other) noexcept;
    Bstr& operator=(const Bstr& other);
    Bstr& operator=(Bstr&& other) noexcept;
    ~Bstr();

    BSTR get() const noexcept { return m_str; }
    // Frees the held string, then the address for a callee to store a new string into.
    BSTR* put() noexcept;
    // Hands the string to the caller, who frees it; this becomes null.
    [[nodiscard]] BSTR detach() noexcept;
    // A new copy for an out-parameter (null stays null). Throws std::bad_alloc.
    [[nodiscard]] BSTR copy() const;
    void reset() noexcept;

    // Length in characters, embedded NULs included.
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    bool isNull() const noexcept { return m_str == nullptr; }
    std::u16string_view view() const noexcept;
    std::u16string str() const { return std::u16string(view()); }
    std::string toUtf8() const;

    // Null and empty strings compare equal, as the runtime treats them alike.
    friend bool operator==(const Bstr& a, const Bstr& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const Bstr& a, std::u16string_view b) noexcept { return a.view() == b; }

private:
    BSTR m_str = nullptr;
};
