/*
 * Lays out the run's rows, notes and summary as lines with aligned columns and optional terminal
 * colours. line() builds one row and printRows() writes it with its warnings below. Names,
 * readings, notes and warnings go through TerminalText::shown first, and the colour codes are put
 * around the status text after that step. Each print method ends with a flush, so that its lines
 * are visible while the run goes on.
 */
#include "workbench/run/ProgressPrinter.h"

#include "workbench/run/TerminalText.h"

#include <QtGlobal>

#include <algorithm>

#include <cstdio>
#include <unistd.h>

namespace workbench {

namespace {

// The sequence that switches a colour on; outcomes that break out of the switch are grey.
// coloured() has to append the reset, or the colour would run on into later output.
const char* colourCode(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed: return "\033[32m";
    case Outcome::Failed: return "\033[1;31m";
    case Outcome::Recorded: return "\033[36m";
    case Outcome::NotApplicable:
    case Outcome::CannotMeasure:
    case Outcome::Skipped: return "\033[33m";
    case Outcome::Aborted: return "\033[35m";
    case Outcome::NotJudged:
    case Outcome::NotRun: break;
    }
    return "\033[90m";
}

} // namespace

ProgressPrinter::ProgressPrinter(QTextStream& output, int totalTests, bool colour)
    : m_output(output), m_total(totalTests), m_colour(colour)
{
}

bool ProgressPrinter::colourWanted()
{
    // An empty NO_COLOR counts as not set. The check looks at the standard output, whatever stream
    // a printer was given.
    return ::isatty(fileno(stdout)) == 1 && qEnvironmentVariableIsEmpty("NO_COLOR");
}

QString ProgressPrinter::coloured(const QString& text, Outcome outcome) const
{
    if (!m_colour) return text;
    return QString::fromLatin1(colourCode(outcome)) + text + QStringLiteral("\033[0m");
}

QString ProgressPrinter::line(const ResultRow& row) const
{
    // The columns depend on the digits of the total: with 12 tests the width is 2, test 3 gives "[
    // 3/12]" of 7 characters, and a sequence gets 2 * 2 + 3 = 7 spaces in its place.
    const int width = static_cast<int>(QString::number(m_total).size());
    const QString indent(2 * row.depth, u' ');
    QString position = row.sequence ? QString(2 * width + 3, u' ')
                                    : QStringLiteral("[%1/%2]").arg(row.number, width).arg(m_total);
    // Indent and name share 44 columns: at depth 2, 4 spaces and a name padded to 40. A longer
    // name is not cut but pushes the rest of its line to the right.
    QString text = position + u' ' + indent + TerminalText::shown(row.name).leftJustified(std::max(0, 44 - 2 * row.depth));
    // A sequence shows a reading and limits only when it has its own.
    if (row.sequence && row.value.isEmpty() && row.limits.isEmpty()) return text + u' ' + coloured(TerminalText::shown(row.statusText()), row.outcome);
    const QString reading =
        row.value.isEmpty() ? QStringLiteral("-") : TerminalText::shown((RunTexts::shownNumber(row.value) + u' ' + row.unit).trimmed());
    text += u' ' + reading.rightJustified(14) + QStringLiteral("   ");
    const QString limits = row.limits.isEmpty() ? QStringLiteral("-") : TerminalText::shown(RunTexts::shownLimits(row.limits));
    text += limits.leftJustified(24) + QStringLiteral("   ") + coloured(TerminalText::shown(row.statusText()), row.outcome);
    return text;
}

void ProgressPrinter::printRows(const std::vector<ResultRow>& rows, const std::vector<QStringList>& warnings)
{
    const QString indent(7, u' ');
    for (std::size_t index = 0; index < rows.size(); ++index) {
        m_output << line(rows[index]) << '\n';
        // There may be fewer warning lists than rows; the rows beyond them have none.
        if (index >= warnings.size()) continue;
        for (const QString& warning : warnings[index])
            m_output << indent << RunTexts::text("30150::warning") << ": " << TerminalText::shown(warning) << '\n';
    }
    m_output.flush();
}

void ProgressPrinter::printNote(const QString& note)
{
    m_output << TerminalText::shown(note) << '\n';
    m_output.flush();
}

void ProgressPrinter::printSummary(const RunSummary& summary)
{
    m_output << '\n' << RunTexts::text("30027::Summary") << ": " << TerminalText::shown(summary.countsText()) << '\n';
    m_output << RunTexts::text("30037::Overall result") << ": " << TerminalText::shown(summary.overallText()) << '\n';
    if (summary.aborted) m_output << RunTexts::text("30034::The procedure was aborted.") << '\n';
    if (summary.interrupted) m_output << RunTexts::text("30035::The run was interrupted.") << '\n';
    m_output << RunTexts::text("30028::Time taken") << ": " << RunSummary::durationText(summary.seconds) << '\n';
    m_output.flush();
}

} // namespace workbench
