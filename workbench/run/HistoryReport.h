// A device's history as a report (velmo history ID --report FILE.pdf|FILE.html): the testing body,
// the device's record, its runs (date, procedure, verdict, technician, run) and the trend of each
// measured test over all of them, with its limits and the reference marked, from the pieces of the
// test record's builder (RecordReport).
#pragma once

#include "workbench/charts/TrendSeries.h"
#include "workbench/history/DeviceRecord.h"
#include "workbench/history/Trend.h"
#include "workbench/run/RunReport.h"
#include "workbench/run/TestingBody.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace workbench {

class HistoryReport {
public:
    // `runs` as Trend::of gives them, newest first.
    HistoryReport(TestingBody body, history::DeviceRecord device, std::vector<history::TrendRun> runs);

    QString toHtml() const;
    RunReport::Pages pages() const;
    QByteArray toPdf() const { return RunReport::toPdf(pages()); }

private:
    QString bodyHtml() const;

    TestingBody m_body;
    history::DeviceRecord m_device;
    std::vector<history::TrendRun> m_runs;
    std::vector<charts::TrendSeries> m_trend;
};

} // namespace workbench
