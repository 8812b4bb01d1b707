// Text plumbing shared by the workbench services: automation strings in, UTF-8 inside, automation
// strings out.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"

#include <string>
#include <string_view>

namespace workbench::text {

// The characters of a borrowed string; a null string reads as empty.
inline std::u16string_view view(BSTR s) noexcept
{
    return s ? std::u16string_view(s, SysStringLen(s)) : std::u16string_view();
}

inline std::string utf8(BSTR s) { return automation::toUtf8(view(s)); }

// A new string for an out-parameter (throws std::bad_alloc).
inline BSTR newBstr(std::u16string_view text) { return Bstr(text).detach(); }
inline BSTR newBstrFromUtf8(std::string_view text) { return Bstr::fromUtf8(text).detach(); }

} // namespace workbench::text
