/*
 * Keeps one laid-out text document alive between calls and edits it in place where it can. lay()
 * and finish() first ask matches(), then let replaceRows() compare the new rows with m_rows and
 * copy the differing ones cell by cell; when either says no, layAnew() drops the document and
 * reads the HTML whole. m_table, m_start and m_rows describe what m_document holds and have to
 * change together with it. finish() clears m_table, which sends the next lay() down the
 * whole-layout path.
 */
#include "workbench/run/ReportHeadLayout.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace workbench {

namespace {

QString partOf(const RunReport::Head& head, const QString& html)
{
    return head.bodyStart + html + QStringLiteral("</body></html>");
}

QTextTable* lastTable(QTextDocument& document)
{
    QTextTable* found = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) found = table;
    return found;
}

// The one paragraph of `cell`; an invalid block when it holds more.
QTextBlock onlyBlock(const QTextTableCell& cell)
{
    const QTextBlock first = cell.firstCursorPosition().block();
    return first == cell.lastCursorPosition().block() ? first : QTextBlock();
}

} // namespace

ReportHeadLayout::ReportHeadLayout(QPaintDevice& device, QSize area) : m_device(device), m_area(area) {}

ReportHeadLayout::~ReportHeadLayout() = default;

std::unique_ptr<QTextDocument> ReportHeadLayout::prepared() const
{
    auto document = std::make_unique<QTextDocument>();
    RunReport::prepare(*document, m_device, m_area);
    return document;
}

bool ReportHeadLayout::matches(const RunReport::Head& head) const
{
    // A null m_table covers the time before the first lay(), after finish() and after a table
    // whose rows did not add up, so m_document exists whenever this is true.
    return m_table && head.start == m_start && head.rows.size() == m_rows.size();
}

void ReportHeadLayout::lay(const RunReport::Head& head)
{
    if (!matches(head) || !replaceRows(head)) {
        layAnew(head.htmlWithoutEnd());
        m_table = lastTable(*m_document);
        const int headerRows = m_table ? m_table->format().headerRowCount() : 0;
        // Rows are found by adding the header rows to their index: 1 header row and 12 rows must
        // make 13 table rows. Otherwise the table is forgotten and the next call lays out anew.
        if (!m_table || m_table->rows() != headerRows + static_cast<int>(head.rows.size())) m_table = nullptr;
        m_start = head.start;
        m_rows = head.rows;
    }
    [[maybe_unused]] const int pages = m_document->pageCount();
}

QTextDocument& ReportHeadLayout::finish(const RunReport::Head& head)
{
    bool done = false;
    if (matches(head)) {
        QTextCursor edit(m_document.get());
        // Edit blocks nest: this one holds those inside replaceRows() and the inserts of
        // appendEnd(), so the layout follows once, at the end.
        edit.beginEditBlock();
        done = replaceRows(head);
        if (done && !head.end.isEmpty()) appendEnd(head);
        edit.endEditBlock();
    }
    if (!done) layAnew(head.html());
    m_table = nullptr;
    [[maybe_unused]] const int pages = m_document->pageCount();
    return *m_document;
}

void ReportHeadLayout::layAnew(const QString& html)
{
    // The old document takes its tables with it, so m_table dangles from here until the caller
    // sets it again.
    m_document = prepared();
    m_document->setHtml(html);
    ++m_layoutsAnew;
}

bool ReportHeadLayout::replaceRows(const RunReport::Head& head)
{
    std::vector<std::size_t> changed;
    QString rows;
    for (std::size_t index = 0; index < head.rows.size(); ++index) {
        if (head.rows[index] == m_rows[index]) continue;
        changed.push_back(index);
        rows += head.rows[index];
    }
    if (changed.empty()) return true;
    // The rows that changed, read at once in a table of their own.
    const std::unique_ptr<QTextDocument> source = prepared();
    source->setHtml(partOf(head, head.table + rows + QStringLiteral("</table>\n")));
    const QTextTable* table = lastTable(*source);
    // A row whose HTML made more or fewer table rows than one would shift those after it.
    if (!table || table->rows() != static_cast<int>(changed.size()) || table->columns() != m_table->columns()) return false;
    const int headerRows = m_table->format().headerRowCount();
    QTextCursor edit(m_document.get());
    edit.beginEditBlock();
    bool replaced = true;
    for (std::size_t row = 0; row < changed.size() && replaced; ++row) {
        // If rows 3 and 7 changed under 1 header row, source rows 0 and 1 go to table rows 4 and
        // 8.
        replaced = replaceRow(*table, static_cast<int>(row), headerRows + static_cast<int>(changed[row]));
        if (replaced) m_rows[changed[row]] = head.rows[changed[row]];
    }
    edit.endEditBlock();
    return replaced;
}

bool ReportHeadLayout::replaceRow(const QTextTable& source, int sourceRow, int tableRow)
{
    for (int column = 0; column < source.columns(); ++column) {
        const QTextTableCell from = source.cellAt(sourceRow, column);
        QTextTableCell to = m_table->cellAt(tableRow, column);
        const QTextBlock text = onlyBlock(from);
        // This can come after earlier columns were overwritten; the callers then lay out anew,
        // which discards the half-copied row.
        if (!text.isValid() || !onlyBlock(to).isValid()) return false;
        QTextCursor cursor = to.firstCursorPosition();
        cursor.setPosition(to.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // Both ends lie in the same paragraph, so the paragraph itself stays, empty, to take the
        // new formats and pieces.
        cursor.removeSelectedText();
        cursor.setBlockFormat(text.blockFormat());
        cursor.setBlockCharFormat(text.charFormat());
        for (auto piece = text.begin(); !piece.atEnd(); ++piece)
            cursor.insertText(piece.fragment().text(), piece.fragment().charFormat());
        to.setFormat(from.format());
    }
    ++m_rowsReplaced;
    return true;
}

// Read on its own, the end's first paragraph would take the format of the empty paragraph that
// ends the document after the table: it gets its own back.
void ReportHeadLayout::appendEnd(const RunReport::Head& head)
{
    const std::unique_ptr<QTextDocument> source = prepared();
    source->setHtml(partOf(head, head.end));
    QTextCursor all(source.get());
    all.select(QTextCursor::Document);
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    // Kept because the insertion moves the cursor past the inserted text, while the formats below
    // belong to its first paragraph.
    const int first = cursor.position();
    cursor.insertFragment(all.selection());
    cursor.setPosition(first);
    cursor.setBlockFormat(source->begin().blockFormat());
    cursor.setBlockCharFormat(source->begin().charFormat());
}

} // namespace workbench
