// One line of what a station needs for a run, as velmo doctor prints it and a run refuses with it:
// "ok" or "no", the thing checked, and what was found (or what to do).
#pragma once

#include <QString>

namespace workbench {

struct StationFinding {
    const char* subject;
    bool ok;
    QString detail;

    // "ok  port            VORN(IN) on port 1, /dev/pts/4, a terminal"
    QString line() const;
};

} // namespace workbench
