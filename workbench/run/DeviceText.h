// The identification of the device under test (--dut) as it is stored with the results: one line
// of text that every reader of the results file can read back (StoredText::lineFault).
#pragma once

#include <QString>

namespace workbench {

class DeviceText {
public:
    // False with `problem` naming the character when `text` cannot be stored, e.g. "the device
    // text holds the control character U+001D (GS) at position 3: it cannot be stored".
    static bool check(const QString& text, QString& problem);
};

} // namespace workbench
