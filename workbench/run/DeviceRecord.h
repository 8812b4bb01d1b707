// The device under test as a run knows it: what identifies it (--dut, else the id of its record,
// stored as the "Device" of the run), free text about it and, with --device, its record in the
// register with every field the workshop keeps (type, maker, owner, class, applied part, ...), which
// every output reads from here.
#pragma once

#include "workbench/history/DeviceRecord.h"

#include <QString>

#include <optional>

namespace workbench {

struct DeviceRecord {
    // One line of text that every reader of the results file reads back (DeviceText::check).
    QString identification;
    // Anything else said about the device; empty when nothing was.
    QString notes;
    // Its record in the register (velmo run --device); none for a free identification only.
    std::optional<history::DeviceRecord> registered;

    bool operator==(const DeviceRecord&) const = default;
};

} // namespace workbench
