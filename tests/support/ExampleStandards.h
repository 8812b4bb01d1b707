// The example standards (examples/standards.xml) as the tests give them to their elements.
#pragma once

#include "velmoVORN/host/HostContract.h"

#include <string_view>

class ExampleStandards {
public:
    // Gives element the limits of the example family ("PE", "ISO", ...); fails the test when the
    // file does not load or holds no such family.
    static void giveFamilyLimits(ITestElement* element, std::u16string_view family);
};
