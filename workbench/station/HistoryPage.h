// The station's page of a device's history (the tab "History"): its runs newest first (tblRuns:
// start, verdict, state, technician, tester, the reference marked), Open report for the chosen
// run (btnOpenRunReport), and the trend chart of one test (cboTrendTest chooses it; the chart is
// the view "trendChart").
//
// A run's report is the HTML (else the PDF) beside its results file, as the station writes them;
// a run without one cannot open it.
#pragma once

#include "workbench/history/StoredRun.h"
#include "workbench/history/Trend.h"

#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace workbench::station {

class HistoryPage : public QWidget {
    Q_OBJECT

public:
    explicit HistoryPage(QWidget* parent = nullptr);

    // The device's trend, newest run first.
    void showRuns(std::vector<history::TrendRun> trend);
    void clear();

    // The report beside the results file `resultsFile`; empty when there is none.
    static QString reportOf(const QString& resultsFile);

private:
    void showChart();
    void openChosenReport();
    void chooseRun();

    std::vector<history::TrendRun> m_trend;
    QTableWidget* m_runs = nullptr;
    QPushButton* m_openReport = nullptr;
    QComboBox* m_tests = nullptr;
    QVBoxLayout* m_chartPlace = nullptr;
    // The chart, or a line saying there is none; the page's child, replaced as the test changes.
    std::unique_ptr<QWidget> m_chart;
};

} // namespace workbench::station
