// What the limits of a device depend on: its protection class ("I", "II", or "IP" for internally
// powered) and the type of its applied parts ("none", "B", "BF", "CF"), as the register records
// them (history::DeviceRecord) and velmo run and velmo create take them (--class, --applied-part).
// An empty field is not known.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace workbench {

struct DeviceKind {
    QString protectionClass;
    QString appliedPart;

    static const QStringList& protectionClasses();
    static const QStringList& appliedParts();
    // The value's own spelling, whatever the letter case of `text`; nothing when it is none of them.
    static std::optional<QString> spelledClass(const QString& text);
    static std::optional<QString> spelledPart(const QString& text);
};

} // namespace workbench
