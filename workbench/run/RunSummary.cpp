#include "workbench/run/RunSummary.h"

#include "workbench/run/RunTexts.h"

#include <cmath>

namespace workbench {

RunSummary RunSummary::of(const std::vector<ResultRow>& rows)
{
    RunSummary summary;
    for (const ResultRow& row : rows)
        if (!row.sequence) ++summary.counts[row.outcome];
    return summary;
}

int RunSummary::count(Outcome outcome) const
{
    const auto found = counts.find(outcome);
    return found == counts.end() ? 0 : found->second;
}

int RunSummary::tests() const
{
    int total = 0;
    for (const auto& [outcome, number] : counts) total += number;
    return total;
}

bool RunSummary::succeeded() const
{
    return !aborted && !interrupted && count(Outcome::Failed) == 0 && count(Outcome::Aborted) == 0 &&
           count(Outcome::NotRun) == 0;
}

QString RunSummary::countsText() const
{
    QStringList parts;
    for (const Outcome outcome : {Outcome::Passed, Outcome::Failed, Outcome::NotApplicable, Outcome::Skipped,
                                  Outcome::Aborted, Outcome::NotRun})
        parts.append(QStringLiteral("%1 %2").arg(outcomeWord(outcome)).arg(count(outcome)));
    return parts.join(QStringLiteral(", "));
}

// The language gives the form, with its decimal mark ("12.4 s", "12,4 s").
QString RunSummary::durationText(double seconds)
{
    if (seconds < 60) {
        const long tenths = std::lround(seconds * 10);
        return RunTexts::text("30095::%%1.%%2 s", {QString::number(tenths / 10), QString::number(tenths % 10)});
    }
    const long whole = std::lround(seconds);
    return RunTexts::text("30096::%%1 min %%2 s",
                          {QString::number(whole / 60), QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'))});
}

} // namespace workbench
