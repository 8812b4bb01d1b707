// Controls by component identifier: the plug-in's own controls from the table in ControlTable.cpp
// (identifier -> creation function), every other identifier through the runtime's class
// registration (CLSIDFromProgID, CoCreateInstance), as the host's controls are registered.
// Identifiers are matched without regard to ASCII case, as the runtime matches programmatic
// identifiers.
#pragma once

#include "velmoVORN/common/PlugInControl.h"

#include <string_view>

class ControlTable {
public:
    // The control named by identifier, made inside parent (a host control is re-parented into
    // it); none for an empty or unknown identifier, for a class whose object is no control (it
    // answers no ICustomControl with a window), or when it cannot be made.
    static PlugInControl create(std::u16string_view identifier, QWidget* parent);

    // The creation function of one of the plug-in's own controls; null when the identifier names
    // none of them.
    static PlugInControlCreator ownCreator(std::u16string_view identifier) noexcept;

private:
    static PlugInControl createRegistered(std::u16string_view identifier, QWidget* parent);
};
