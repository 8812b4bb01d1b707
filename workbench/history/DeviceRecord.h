// A device of the workshop's register, keyed by its identification (asset or inventory number).
//
// Fields by their stored names, which are also the CSV header names of `velmo device import` and
// `export`: id, serial_number, manufacturer, model, type, location, owner, protection_class (I, II
// or IP for internally powered; empty: not recorded), applied_part (none, B, BF or CF; empty: not
// recorded), interval_months (the retest interval, 1 to 240, 24 unless given), procedure (the file
// of its default procedure), notes.
//
// Every field is text a person typed: the id at most kMaxIdLength characters without blanks at
// its ends and without a tab; the other fields at most kMaxFieldLength characters; none holds a
// control character (notes may hold line breaks and tabs) nor one that XML cannot carry, since
// they reach results files and reports.
#pragma once

#include <QString>
#include <QStringList>

namespace workbench::history {

struct DeviceRecord {
    static constexpr qsizetype kMaxIdLength = 200;
    static constexpr qsizetype kMaxFieldLength = 1 << 20;
    static constexpr int kDefaultIntervalMonths = 24;
    static constexpr int kMaxIntervalMonths = 240;

    QString id;
    QString serialNumber;
    QString manufacturer;
    QString model;
    QString type;
    QString location;
    QString owner;
    QString protectionClass;
    QString appliedPart;
    int intervalMonths = kDefaultIntervalMonths;
    QString procedure;
    QString notes;
    // The run set as its reference; empty: its first complete run.
    QString referenceRun;

    // The stored names, in the order of the register's columns.
    static const QStringList& fieldNames();
    static bool isField(const QString& name);
    QString field(const QString& name) const;
    // Sets the field `name` from its text: a class or applied part in any letter case is stored in
    // its own spelling. Throws HistoryError (kUsage) naming the field when the text is refused.
    void setField(const QString& name, const QString& text);
    // Throws HistoryError (kUsage) for the first field that is refused.
    void check() const;
};

} // namespace workbench::history
