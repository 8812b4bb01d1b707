/*
 * Collects, over many choices of limits, the families that got their strictest ones and what was
 * unknown of the device, then words it as one line. note() is called for each choice, line() after
 * the last of them. The two flags hold for all noted families together, not for each one.
 */
#include "workbench/run/StrictestLimits.h"

namespace workbench {

void StrictestLimits::note(const QString& family, const StandardLimits::Choice& choice)
{
    // A choice that did not fall back to the strictest leaves no trace, so a non-empty family list
    // implies that at least one flag is set; line() relies on this in its last case.
    if (!choice.strictestOfClasses && !choice.strictestOfParts) return;
    m_byClass = m_byClass || choice.strictestOfClasses;
    m_byPart = m_byPart || choice.strictestOfParts;
    const QString named = u'"' + family + u'"';
    if (!m_families.contains(named)) m_families.append(named);
}

QString StrictestLimits::line() const
{
    if (empty()) return {};
    const QString unknown = m_byClass && m_byPart ? QStringLiteral("protection class and applied part are not known (--class, --applied-part)")
                            : m_byClass           ? QStringLiteral("protection class is not known (--class)")
                                                  : QStringLiteral("applied part is not known (--applied-part)");
    return QStringLiteral("the device's %1: the limits of %2 %3 differ by %4, and the strictest are taken")
        .arg(unknown, QLatin1String(m_families.size() == 1 ? "family" : "families"), m_families.join(QStringLiteral(", ")),
             QLatin1String(m_byClass && m_byPart ? "them" : "it"));
}

} // namespace workbench
