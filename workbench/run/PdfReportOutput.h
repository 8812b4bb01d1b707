// The report as an A4 PDF, an output of the run. It is drawn on a thread of its own (ReportPrinter):
// a small drawing while the first element ends loads the fonts of that thread, the details of each
// element are laid out there as soon as the element printed them (ReportContents), and complete()
// waits for the report and writes the file. The report is drawn as soon as the last element is
// done, while it ends its session, as the run's end will make it if the run completes then; when
// the run ended, the report it made is drawn anew only if it differs from that one.
#pragma once

#include "workbench/run/ReportContents.h"
#include "workbench/run/ReportPrinter.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

#include <optional>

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
    // The pages drawn ahead of the run's end; none when none are.
    std::optional<RunReport::Pages> m_ahead;
    // How many elements' tables of the details so far the printer has, and of which revision.
    std::size_t m_sent = 0;
    int m_revision = 0;
};

} // namespace workbench
