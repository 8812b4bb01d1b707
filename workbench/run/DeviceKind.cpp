/*
 * Holds the accepted values for a device's class and applied part, and maps typed text to the
 * spelling in those lists.
 */
#include "workbench/run/DeviceKind.h"

namespace workbench {

namespace {

std::optional<QString> spelledAs(const QString& text, const QStringList& values)
{
    // The whole text has to match apart from case: "bf" gives "BF", while " BF" with a leading
    // blank or an empty text gives nothing.
    for (const QString& value : values)
        if (text.compare(value, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

} // namespace

const QStringList& DeviceKind::protectionClasses()
{
    static const QStringList classes{QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("IP")};
    return classes;
}

const QStringList& DeviceKind::appliedParts()
{
    static const QStringList parts{QStringLiteral("none"), QStringLiteral("B"), QStringLiteral("BF"), QStringLiteral("CF")};
    return parts;
}

std::optional<QString> DeviceKind::spelledClass(const QString& text) { return spelledAs(text, protectionClasses()); }

std::optional<QString> DeviceKind::spelledPart(const QString& text) { return spelledAs(text, appliedParts()); }

} // namespace workbench
