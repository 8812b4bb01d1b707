/*
 * Reads a recorded text as a finite number by the C locale, whatever locale the station is set to.
 */
#include "workbench/history/Reading.h"

#include <QLocale>

#include <cmath>

namespace workbench::history {

std::optional<double> Reading::number() const
{
    bool ok = false;
    const double parsed = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

} // namespace workbench::history
