// A tester of the workshop's register: its serial number (the key, as the tester reports it), its
// model and the date its calibration is due. A run looks its tester up here by the serial number
// the tester reported; a tester missing from the register, or one without a date, has an unknown
// calibration due date.
#pragma once

#include <QDate>
#include <QString>

namespace workbench::history {

struct TesterRecord {
    QString serial;
    QString model;
    // Invalid: not recorded.
    QDate calibrationDue;
};

} // namespace workbench::history
