/*
 * Keeps the causes of each element's result and its skipped mark in one map keyed by the element's
 * address. The setters create an entry on first use, the lookups never do, and forget drops those
 * of a whole subtree. The static helpers classify and print cause codes without touching the map.
 * The keys hold no reference, so an element must outlive its entry.
 */
#include "workbench/run/RunCauses.h"

#include "velmoVORN/host/CauseCodes.h"
#include "workbench/run/ResultRow.h"

#include <algorithm>

namespace workbench {

void RunCauses::set(ITestElement* element, std::vector<Cause> causes)
{
    // Only the causes are replaced: a skipped mark set earlier stays.
    if (element) m_entries[element].causes = std::move(causes);
}

void RunCauses::add(ITestElement* element, const std::vector<Cause>& causes)
{
    if (!element || causes.empty()) return;
    std::vector<Cause>& own = m_entries[element].causes;
    own.insert(own.end(), causes.begin(), causes.end());
}

void RunCauses::markSkipped(ITestElement* element)
{
    if (element) m_entries[element].skipped = true;
}

void RunCauses::forget(ITestElement* element)
{
    if (!element) return;
    m_entries.erase(element);
    for (const ComPtr<ITestElement>& child : ResultRow::childrenOf(element)) forget(child.get());
}

const std::vector<Cause>& RunCauses::of(ITestElement* element) const
{
    // One shared empty list, so that an unknown or null element gets a valid reference without a
    // new entry.
    static const std::vector<Cause> none;
    const auto found = m_entries.find(element);
    return found == m_entries.end() ? none : found->second.causes;
}

bool RunCauses::skipped(ITestElement* element) const
{
    const auto found = m_entries.find(element);
    return found != m_entries.end() && found->second.skipped;
}

bool RunCauses::isPlugInCause(HRESULT code)
{
    constexpr HRESULT kPlugInCauses[] = {vorn::kCauseNoPort,     vorn::kCauseNoReply,   vorn::kCauseErrorReply,
                                  vorn::kCauseNotSupported, vorn::kCauseWrongReply, vorn::kCauseNoReading,
                                  vorn::kCauseNotJudged,  vorn::kCauseStopped,   vorn::kCauseIncomplete};
    return std::find(std::begin(kPlugInCauses), std::end(kPlugInCauses), code) != std::end(kPlugInCauses);
}

bool RunCauses::cannotMeasure(const std::vector<Cause>& causes)
{
    return std::any_of(causes.begin(), causes.end(), [](const Cause& cause) { return cause.code == vorn::kCauseNotSupported; });
}

QString RunCauses::codeText(HRESULT code)
{
    // The cast makes a negative HRESULT print as eight unsigned digits; toUpper also raises the
    // prefix, so the last replace lowers it again.
    return QStringLiteral("0x%1").arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

} // namespace workbench
