/*
 * Turns the station's last tester into a single line of complaint, or into nothing while its due
 * date still holds. problem takes the serial number from stationTester and asks the database for a
 * record only when there is one. The cases are tested in this order: no serial number, no record
 * or no valid date, date passed.
 */
#include "workbench/run/CalibrationCheck.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/services/common/TesterModel.h"

#include <exception>
#include <string>
#include <variant>

namespace workbench {

QString CalibrationCheck::stationTester()
{
    try {
        const registry::RegistryStore store;
        const auto value = store.value(tester_model::kLastTesterKey, tester_model::kLastTesterValue);
        // get_if gives null for a value of another type, which then counts as no tester, as does
        // text that is empty once trimmed.
        if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr) return QString::fromStdString(*text).trimmed();
    } catch (const std::exception&) {
        // A store that cannot be read names no tester: its calibration is "not known".
        return QString();
    }
    return QString();
}

std::optional<QString> CalibrationCheck::problem(history::ResultsDatabase& database, const QDate& today)
{
    const QString serial = stationTester();
    if (serial.isEmpty())
        return QStringLiteral("no tester has been identified at this station yet, so its calibration due date is not known: "
                              "after its first run, velmo tester set SERIAL --calibration-due YYYY-MM-DD records it");
    const std::optional<history::TesterRecord> tester = database.tester(serial);
    const QString record = QStringLiteral("velmo tester set %1 --calibration-due YYYY-MM-DD").arg(serial);
    if (!tester || !tester->calibrationDue.isValid())
        return QStringLiteral("the tester %1 has no calibration due date in the results history: %2 records it").arg(serial, record);
    // Strictly before: a tester due on 2026-06-30 still passes on that day and is reported from
    // 2026-07-01.
    if (tester->calibrationDue < today)
        return QStringLiteral("the tester %1 was due for calibration on %2: once it is calibrated, %3 records the next date")
            .arg(serial, tester->calibrationDue.toString(Qt::ISODate), record);
    return std::nullopt;
}

} // namespace workbench
