// A text handed to an operation by reference (BSTR*), freed afterwards whatever the callee left
// in it.
#pragma once

#include "platform/automation/Bstr.h"

#include <string_view>

class TextArgument {
public:
    explicit TextArgument(std::u16string_view text) : m_text(Bstr(text).detach()) {}
    ~TextArgument() { Bstr::attach(m_text); }
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;

    BSTR* get() noexcept { return &m_text; }

private:
    BSTR m_text;
};
