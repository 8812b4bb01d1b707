#include "workbench/run/RunOutputs.h"

#include "workbench/run/HtmlReportOutput.h"
#include "workbench/run/JUnitOutput.h"
#include "workbench/run/PdfReportOutput.h"
#include "workbench/run/PicturesOutput.h"
#include "workbench/run/ProgressOutput.h"
#include "workbench/run/ReportContents.h"
#include "workbench/run/ResultsFileOutput.h"

namespace workbench {

RunOutputs::RunOutputs(const RunOptions& options, const Procedure& procedure, ComPtr<ITestSetup> setup,
                       QTextStream& output, QTextStream& error, std::unique_ptr<HistoryOutput> history)
{
    const ReportContents* contents = nullptr;
    if (!options.pdfReport.isEmpty() || !options.htmlReport.isEmpty()) {
        auto made = std::make_unique<ReportContents>(procedure.elements(), std::move(setup));
        contents = made.get();
        m_outputs.push_back(std::move(made));
    }
    if (contents && !options.pdfReport.isEmpty())
        m_outputs.push_back(std::make_unique<PdfReportOutput>(*contents, options.pdfReport, error));
    m_outputs.push_back(std::make_unique<ResultsFileOutput>(procedure, options.results, error));
    const HistoryOutput* warnings = history.get();
    if (history) m_outputs.push_back(std::move(history));
    m_outputs.push_back(std::make_unique<ProgressOutput>(output, ProgressPrinter::colourWanted(), warnings));
    if (contents && !options.htmlReport.isEmpty())
        m_outputs.push_back(std::make_unique<HtmlReportOutput>(*contents, options.htmlReport, error));
    if (!options.junit.isEmpty()) m_outputs.push_back(std::make_unique<JUnitOutput>(options.junit, error));
    if (contents && !options.pictures.isEmpty())
        m_outputs.push_back(std::make_unique<PicturesOutput>(*contents, options.pictures, error));
}

bool RunOutputs::started(const RunRecord& record)
{
    for (const std::unique_ptr<RunOutput>& output : m_outputs)
        if (!output->started(record)) return false;
    return true;
}

void RunOutputs::elementDone(const RunRecord& record, const RunStep& step)
{
    for (const std::unique_ptr<RunOutput>& output : m_outputs) output->elementDone(record, step);
}

bool RunOutputs::ended(const RunRecord& record)
{
    for (const std::unique_ptr<RunOutput>& output : m_outputs) output->ended(record);
    bool complete = true;
    for (const std::unique_ptr<RunOutput>& output : m_outputs) complete = output->complete() && complete;
    return complete;
}

} // namespace workbench
