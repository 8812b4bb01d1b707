/*
 * Builds the ordered list of a run's outputs and passes each event along it. The order of
 * construction is the order of the events, so an output that reads what another one holds stands
 * after it, as the report files stand after the contents. A refused start stops the round midway,
 * while the later events reach every output. At the end all of them are told first, and only then
 * is each asked whether it is complete.
 */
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
                       QTextStream& output, QTextStream& error, std::unique_ptr<HistoryOutput> history,
                       RunOutput* listener)
{
    m_owned.push_back(std::make_unique<ResultsFileOutput>(procedure, options.results, error));
    // Taken before the move below, which leaves `history` null. The object itself stays where it
    // is, now kept by m_owned, so the pointer holds for the outputs given it; without a history it
    // is null.
    const HistoryOutput* warnings = history.get();
    if (history) m_owned.push_back(std::move(history));
    const ReportContents* contents = nullptr;
    if (!options.pdfReport.isEmpty() || !options.htmlReport.isEmpty()) {
        auto made = std::make_unique<ReportContents>(procedure.elements(), std::move(setup), warnings);
        contents = made.get();
        m_owned.push_back(std::move(made));
    }
    if (contents && !options.pdfReport.isEmpty())
        m_owned.push_back(std::make_unique<PdfReportOutput>(*contents, options.pdfReport, error));
    m_owned.push_back(std::make_unique<ProgressOutput>(output, ProgressPrinter::colourWanted(), warnings));
    if (contents && !options.htmlReport.isEmpty())
        m_owned.push_back(std::make_unique<HtmlReportOutput>(*contents, options.htmlReport, error));
    if (!options.junit.isEmpty()) m_owned.push_back(std::make_unique<JUnitOutput>(options.junit, error));
    if (contents && !options.pictures.isEmpty())
        m_owned.push_back(std::make_unique<PicturesOutput>(*contents, options.pictures, error));
    for (const std::unique_ptr<RunOutput>& owned : m_owned) m_outputs.push_back(owned.get());
    if (listener) m_outputs.push_back(listener);
}

bool RunOutputs::started(const RunRecord& record)
{
    for (RunOutput* output : m_outputs)
        if (!output->started(record)) return false;
    return true;
}

void RunOutputs::elementDone(const RunRecord& record, const RunStep& step)
{
    for (RunOutput* output : m_outputs) output->elementDone(record, step);
}

bool RunOutputs::ended(const RunRecord& record)
{
    for (RunOutput* output : m_outputs) output->ended(record);
    bool complete = true;
    // The call stands left of the && so that it is made even after a false answer. With the
    // operands swapped, one failed output would keep those after it from being waited for.
    for (RunOutput* output : m_outputs) complete = output->complete() && complete;
    return complete;
}

} // namespace workbench
