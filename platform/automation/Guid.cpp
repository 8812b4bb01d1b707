/*
 * Converts GUIDs to and from text at run time, using the same parser as the compile-time form.
 */
#include "Guid.h"

#include "Conversions.h"
#include "Runtime.h"

#include <cstdio>

std::string guid_to_string(const GUID& g)
{
    // 36 digits and dashes, two braces and the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

bool guid_from_string(std::string_view text, GUID& out) { return automation::detail::parse_guid(text, out); }

extern "C" HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid)
{
    if (!lpsz || !pclsid) return E_INVALIDARG;
    std::u16string_view wide(lpsz);
    // The text form is plain ASCII; anything else cannot parse.
    std::string narrow;
    // '?' makes the parser fail, whereas plain narrowing could turn U+0141 into a valid 'A'.
    for (char16_t c : wide) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    GUID parsed{};
    if (!guid_from_string(narrow, parsed)) return CO_E_CLASSSTRING;
    *pclsid = parsed;
    return S_OK;
}
