// The families whose limits differ by what is not known of the device (its protection class, its
// applied part), so that their strictest limits were taken (StandardLimits::choose); said in one line:
//     the device's applied part is not known (--applied-part): the limits of family "PLC" differ by it, and the strictest are taken
#pragma once

#include "workbench/run/StandardLimits.h"

#include <QString>
#include <QStringList>

namespace workbench {

class StrictestLimits {
public:
    void note(const QString& family, const StandardLimits::Choice& choice);
    bool empty() const { return m_families.isEmpty(); }
    // The line; empty when nothing was taken at its strictest.
    QString line() const;

private:
    bool m_byClass = false;
    bool m_byPart = false;
    QStringList m_families;
};

} // namespace workbench
