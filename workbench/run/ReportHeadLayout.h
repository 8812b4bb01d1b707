// The head of a run's report (everything before the details: RunReport::Head) laid out for the
// PDF's pages while the run goes on. A table's layout is redone whole whenever one of its cells
// changes, and the results table is the largest part of the report: so the head is laid out once,
// then given again now and then as the rows change, and only the rows that changed are replaced
// (in one edit, one layout). The end of the run then replaces the last rows and adds the summary
// in the same way, instead of reading and laying out the whole head again.
//
// The document stays the one that the head's HTML makes when it is read at once: the rows that
// changed are read in a table of their own with the same style sheet, and their cells' text and
// formats copied over. A head whose
// start (the header) or number of rows changed, or a row that is more than one paragraph a cell,
// is laid out anew.
#pragma once

#include "workbench/run/RunReport.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QTextDocument;
class QTextTable;

namespace workbench {

class ReportHeadLayout {
public:
    // Laid out for pages of `area` on `device` (as RunReport::prepare), which outlives this.
    ReportHeadLayout(QPaintDevice& device, QSize area);
    ~ReportHeadLayout();
    ReportHeadLayout(const ReportHeadLayout&) = delete;
    ReportHeadLayout& operator=(const ReportHeadLayout&) = delete;

    // The document brought to `head` without its end, laid out.
    void lay(const RunReport::Head& head);
    // The document of the whole head, laid out, valid until the next call; the next lay() starts
    // anew.
    QTextDocument& finish(const RunReport::Head& head);

    // What it did so far: rows replaced in a document laid out already, and documents laid out whole.
    int rowsReplaced() const noexcept { return m_rowsReplaced; }
    int layoutsAnew() const noexcept { return m_layoutsAnew; }

private:
    bool matches(const RunReport::Head& head) const;
    void layAnew(const QString& html);
    // False when a row could not be replaced in place; the document is to be laid out anew then.
    bool replaceRows(const RunReport::Head& head);
    // Row `sourceRow` of `source` copied over row `tableRow` of the results table.
    bool replaceRow(const QTextTable& source, int sourceRow, int tableRow);
    void appendEnd(const RunReport::Head& head);
    std::unique_ptr<QTextDocument> prepared() const;

    QPaintDevice& m_device;
    QSize m_area;
    std::unique_ptr<QTextDocument> m_document;
    // The results table in m_document; null when the head is not laid out without its end.
    QTextTable* m_table = nullptr;
    QString m_start;
    std::vector<QString> m_rows;
    int m_rowsReplaced = 0;
    int m_layoutsAnew = 0;
};

} // namespace workbench
