/*
 * Supplies the SQL that raises the results database from one schema version to the next, as lists
 * of statements; nothing is executed here. A new database needs step 0 and then step 1, since step
 * 0 creates the tables without the columns and the testers table that step 1 adds. The statements
 * of a list depend on those before them, so they must run in order.
 */
#include "workbench/history/ResultsSchema.h"

namespace workbench::history {

// Takes the version the database has now, not the one wanted: step(0) builds the base tables,
// step(1) extends them, and any other number, such as 2 or -1, gives an empty list.
QStringList ResultsSchema::step(int from)
{
    if (from == 1)
        return {
            // The columns added to runs below carry no NOT NULL, because rows already there have
            // no value for them and read as NULL.
            QStringLiteral("CREATE TABLE testers (serial TEXT PRIMARY KEY, model TEXT NOT NULL, calibration_due TEXT,"
                           " updated TEXT NOT NULL)"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN tester_calibration_due TEXT"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN operator_mode TEXT"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN tester_model TEXT"),
        };
    // In the list below, runs comes before its indexes and before readings, whose run_id refers to
    // it. The last statement puts a single row with version 0 into schema_version, so the step
    // does not itself record version 1.
    if (from != 0) return {};
    return {
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE devices ("
                       " id TEXT PRIMARY KEY, serial_number TEXT NOT NULL, manufacturer TEXT NOT NULL,"
                       " model TEXT NOT NULL, type TEXT NOT NULL, location TEXT NOT NULL, owner TEXT NOT NULL,"
                       " protection_class TEXT NOT NULL, applied_part TEXT NOT NULL, interval_months INTEGER NOT NULL,"
                       " procedure TEXT NOT NULL, notes TEXT NOT NULL, reference_run TEXT, last_tested TEXT,"
                       " created TEXT NOT NULL, updated TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE runs ("
                       " id TEXT PRIMARY KEY, device_id TEXT, device_text TEXT NOT NULL,"
                       " procedure_name TEXT NOT NULL, procedure_digest TEXT NOT NULL, standards TEXT NOT NULL,"
                       " started TEXT NOT NULL, ended TEXT, state TEXT NOT NULL, verdict TEXT NOT NULL,"
                       " technician TEXT NOT NULL, station TEXT NOT NULL, software_version TEXT NOT NULL,"
                       " tester_type TEXT NOT NULL, tester_serial TEXT NOT NULL, firmware TEXT NOT NULL,"
                       " lead_calibration TEXT NOT NULL, results_file TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX runs_by_device ON runs (device_id, state, started)"),
        QStringLiteral("CREATE INDEX runs_by_start ON runs (started)"),
        QStringLiteral("CREATE TABLE readings ("
                       " run_id TEXT NOT NULL REFERENCES runs (id) ON DELETE CASCADE, element_path TEXT NOT NULL,"
                       " seq INTEGER NOT NULL, test_id INTEGER NOT NULL, lead INTEGER NOT NULL, name TEXT NOT NULL,"
                       " value TEXT NOT NULL, unit TEXT NOT NULL, limits TEXT NOT NULL, status INTEGER NOT NULL,"
                       " outcome TEXT NOT NULL, cause TEXT NOT NULL, method TEXT NOT NULL, warnings TEXT NOT NULL,"
                       " stored TEXT NOT NULL, PRIMARY KEY (run_id, element_path))"),
        QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"),
    };
}

} // namespace workbench::history
