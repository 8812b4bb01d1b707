// Pictures of the report's pages (report-N.png in the picture folder), an output of the run made
// when it ended, for documentation; the operator takes those of the guide windows.
#pragma once

#include "workbench/run/ReportContents.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

namespace workbench {

class PicturesOutput final : public RunOutput {
public:
    PicturesOutput(const ReportContents& contents, QString folder, QTextStream& error);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord&, const RunStep&) override {}
    void ended(const RunRecord& record) override;
    bool complete() override { return !m_failed; }

private:
    const ReportContents& m_contents;
    QString m_folder;
    QTextStream& m_error;
    bool m_failed = false;
};

} // namespace workbench
