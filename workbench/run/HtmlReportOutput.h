// The report as one self-contained HTML file, an output of the run, written when the run ended.
#pragma once

#include "workbench/run/ReportContents.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

namespace workbench {

class HtmlReportOutput final : public RunOutput {
public:
    HtmlReportOutput(const ReportContents& contents, QString path, QTextStream& error);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord&, const RunStep&) override {}
    void ended(const RunRecord& record) override;
    bool complete() override { return !m_failed; }

private:
    const ReportContents& m_contents;
    QString m_path;
    QTextStream& m_error;
    bool m_failed = false;
};

} // namespace workbench
