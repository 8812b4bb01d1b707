// Reading and writing the text form of an identity at run time, independently of the
// compile-time parser the headers use, so that the identity tests check one against the other.
#pragma once

#include "platform/automation/Guid.h"

#include <optional>
#include <string>
#include <string_view>

// "9EF89670-AB19-11D3-9A8E-0050DA3393D8": five groups of 8, 4, 4, 4 and 12 hexadecimal digits.
std::optional<GUID> parse_guid_text(std::string_view text);

// The same form, upper case, for messages.
std::string guid_text(const GUID& guid);
