// The report as an A4 PDF, an output of the run. It is drawn on a thread of its own (ReportPrinter):
// a small drawing while the first element ends loads the fonts of that thread, the details of each
// element are laid out there as soon as the element printed them (ReportContents), the head with
// the results table now and then as elements end, the report itself is handed over when the run
// ended, and complete() waits for it and writes the file.
#pragma once

#include "workbench/run/ReportContents.h"
#include "workbench/run/ReportPrinter.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

namespace workbench {

class PdfReportOutput final : public RunOutput {
public:
    PdfReportOutput(const ReportContents& contents, QString path, QTextStream& error);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override;

private:
    const ReportContents& m_contents;
    QString m_path;
    QTextStream& m_error;
    ReportPrinter m_printer;
    bool m_printing = false;
    // How many elements' tables of the details so far the printer has, and of which revision.
    std::size_t m_sent = 0;
    int m_revision = 0;
};

} // namespace workbench
