#include "workbench/station/RunCapture.h"

namespace workbench::station {

bool RunCapture::started(const RunRecord& record)
{
    m_runId = record.info.id;
    m_ended.reset();
    return true;
}

void RunCapture::elementDone(const RunRecord&, const RunStep&) {}

void RunCapture::ended(const RunRecord& record)
{
    m_ended = record;
    // The elements are the run's and end with it: the summary reads only the rows.
    m_ended->rowElements.clear();
}

} // namespace workbench::station
