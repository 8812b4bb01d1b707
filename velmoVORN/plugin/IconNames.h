// The rule that names the icon of a catalogue entry: from its test identifier and the size asked
// for, the name of one of the plug-in's bitmap resources (BitmapResources).
//
// Identifiers are compared as decimal text, the way the catalogue's families were laid out: a
// single identifier by equality of the texts, a range ("610" to "640") by comparing the texts
// character by character with both bounds included. For the three- and four-digit identifiers of
// the catalogue that is the numeric order; for others it is not ("62" lies between "610" and
// "640"), and the rule keeps that.
#pragma once

#include "platform/automation/Types.h"

#include <string>
#include <string_view>

class IconNames {
public:
    // Size codes of IPlugIn Icon.
    static constexpr LONG SmallIcon = 0; // 16 x 16
    static constexpr LONG LargeIcon = 1; // 32 x 16

    // The plug-in's own icon, named for identifier 0 whatever the size.
    static constexpr std::u16string_view PlugInIcon = u"VORN(16x16)";

    // The resource name for lTestID and eisSize; "" when the rule names none. The identifier is a
    // 16-bit number: one outside that range names no icon.
    static std::u16string name(LONG lTestID, LONG eisSize);

    // True when the decimal text of id lies between the texts first and last, both included.
    static bool textInRange(LONG id, std::u16string_view first, std::u16string_view last);
};
