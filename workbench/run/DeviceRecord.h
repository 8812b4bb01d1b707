// The device under test as a run knows it: what identifies it (--dut, stored as the "Device" of
// the run) and free text about it. A record of its own, so that what a device carries beyond its
// identification (its type, its maker, its owner) is added here once and every output reads it.
#pragma once

#include <QString>

namespace workbench {

struct DeviceRecord {
    // One line of text that every reader of the results file reads back (DeviceText::check).
    QString identification;
    // Anything else said about the device; empty when nothing was.
    QString notes;

    bool operator==(const DeviceRecord&) const = default;
};

} // namespace workbench
