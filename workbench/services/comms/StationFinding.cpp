/*
 * Formats a finding as one line, padding the subject to sixteen characters so details align.
 */
#include "workbench/services/comms/StationFinding.h"

namespace workbench {

QString StationFinding::line() const
{
    return (ok ? QStringLiteral("ok  ") : QStringLiteral("no  ")) + QString::fromLatin1(subject).leftJustified(16) + detail;
}

} // namespace workbench
