// The JUnit file (JUnitReport) as an output of the run, written when the run ended.
#pragma once

#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

namespace workbench {

class JUnitOutput final : public RunOutput {
public:
    JUnitOutput(QString path, QTextStream& error);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord&, const RunStep&) override {}
    void ended(const RunRecord& record) override;
    bool complete() override { return !m_failed; }

private:
    QString m_path;
    QTextStream& m_error;
    bool m_failed = false;
};

} // namespace workbench
