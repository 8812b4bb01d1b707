// The window at the end of a run (FRunSummary): the overall verdict as large text in its colour
// (lblVerdict), the device (lblDevice), the trend's warnings (lstWarnings), every test's reading
// beside its previous and reference value with its result and cause (tblReadings), and Open report
// (btnOpenReport: the run's HTML report, opened as the desktop opens a file), Print (btnPrint: the
// system's print dialog, then the report on the printer chosen) and Next device (btnNextDevice).
//
// It reads the run's record and, when the history has the run, the device's trend: never the
// elements or the files of the run.
#pragma once

#include "workbench/history/Trend.h"
#include "workbench/run/RunRecord.h"

#include <QDialog>

#include <vector>

class QLabel;

namespace workbench::station {

class RunSummaryView : public QDialog {
    Q_OBJECT

public:
    // One line of the readings' table.
    struct Line {
        QString test;
        QString reading;
        QString previous;
        QString reference;
        QString result;
        Outcome outcome = Outcome::NotRun;
        QString cause;
    };

    // `trend`: the device's runs newest first as Trend::of gives them (empty: the history has none);
    // `report`: the run's HTML report (empty: none was written).
    RunSummaryView(const RunRecord& record, const std::vector<history::TrendRun>& trend, QString report, QWidget* parent = nullptr);

    // The tests of the record, each with the previous and reference value of its reading in the
    // trend's run of the same id.
    static std::vector<Line> linesOf(const RunRecord& record, const std::vector<history::TrendRun>& trend);
    // The run's warnings in the trend: the run's own, then each reading's after its test's name.
    static QStringList warningsOf(const RunRecord& record, const std::vector<history::TrendRun>& trend);
    // The colour of the overall verdict's text, #RRGGBB.
    static QString verdictColour(Outcome outcome);

private:
    void openReport();
    void print();
    // Shows what went wrong with the report (lblProblem).
    void say(const QString& problem);

    QString m_report;
    QLabel* m_problem = nullptr;
};

} // namespace workbench::station
