/*
 * Turns the events of a run into terminal lines through a ProgressPrinter. started() makes the
 * printer, as it needs the record's number of tests; elementDone() collects the rows that are due,
 * print() adds the history's warnings to them, and ended() writes the summary. m_shown remembers
 * which tests of the running element are printed already, so that the element's final event adds
 * just the remaining rows and then empties the set for the next element.
 */
#include "workbench/run/ProgressOutput.h"

#include <algorithm>

namespace workbench {

ProgressOutput::ProgressOutput(QTextStream& output, bool colour, const HistoryOutput* history)
    : m_output(output), m_colour(colour), m_history(history)
{
}

void ProgressOutput::print(const std::vector<ResultRow>& rows, const std::vector<const ITestElement*>& elements)
{
    // One list per element in the order of the rows, since printRows() pairs them by index.
    // Without a history the vector stays empty and no warnings are printed.
    std::vector<QStringList> warnings;
    if (m_history)
        for (const ITestElement* element : elements) warnings.push_back(m_history->warningsOf(element));
    m_printer->printRows(rows, warnings);
}

bool ProgressOutput::started(const RunRecord& record)
{
    m_printer.emplace(m_output, record.tests, m_colour);
    const int total = record.tests;
    m_printer->printNote(QStringLiteral("%1: %2 %3, judged by %4")
                             .arg(record.info.procedure)
                             .arg(total)
                             .arg(total == 1 ? QStringLiteral("test") : QStringLiteral("tests"),
                                  record.info.standards.join(QStringLiteral(", "))));
    return true;
}

void ProgressOutput::elementDone(const RunRecord& record, const RunStep& step)
{
    // print() uses the printer unchecked, so an event that comes before started() is dropped here.
    if (!m_printer || step.index >= record.elements.size()) return;
    const std::span<const ResultRow> rows = record.rowsOf(step.index);
    const std::span<const ITestElement* const> elements = record.rowElementsOf(step.index);
    std::vector<ResultRow> due;
    std::vector<const ITestElement*> dueElements;
    if (step.inside(record)) {
        // A test inside the element being performed: its line at once, once.
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (elements[row] == step.element && m_shown.insert(step.element).second) {
                due.push_back(rows[row]);
                dueElements.push_back(elements[row]);
            }
        print(due, dueElements);
        return;
    }
    if (step.kind != RunStep::Kind::Finished) return;
    if (FAILED(step.performed))
        m_printer->printNote(QStringLiteral("velmo run: element %1 could not be performed (0x%2)")
                                 .arg(step.index + 1)
                                 .arg(static_cast<quint32>(step.performed), 8, 16, QLatin1Char('0')));
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (!m_shown.contains(elements[row])) {
            due.push_back(rows[row]);
            dueElements.push_back(elements[row]);
        }
    // Inside the element its own line waits for its verdict, which the rows after it make.
    if (!due.empty() && rows.size() > 1 && !m_shown.empty()) {
        // Row 0 is the element's own and comes first in `due`; moving it to the back turns own, b,
        // c into b, c, own. Both vectors turn alike, or warnings would land under the wrong row.
        std::rotate(due.begin(), due.begin() + 1, due.end());
        std::rotate(dueElements.begin(), dueElements.begin() + 1, dueElements.end());
    }
    m_shown.clear();
    print(due, dueElements);
}

void ProgressOutput::ended(const RunRecord& record)
{
    if (m_printer) m_printer->printSummary(record.summary);
}

} // namespace workbench
