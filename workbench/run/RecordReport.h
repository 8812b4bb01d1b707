// The builder of a test record's report (TestRecord), the one that a run's report and every later
// print of a run use: one self-contained HTML file, or A4 pages (PDF, pictures) laid out as the
// run's report is (RunReport's pages), with the device and the run's id beside "Page n of N" at
// the foot of every page.
//
// In order: the testing body (logo, organisation, address), the device (every field of its record
// in the register), the test (date and time, procedure, standards with their edition, technician,
// station, run), the tester (model, serial number, firmware, lead calibration, calibration due date
// and what the record warns of), the visual inspection and functional check (each item's answer
// and remark), the measurements (value, unit, the limit of each chosen standard,
// verdict, previous value, reference value, change, warnings), the evaluation ("safe for use" only
// when the run is complete and every test passed, else "not safe for use: mark the device" with a
// field for the risk found), then "Tested by" and "Evaluated by" with printed names, date and
// signature lines. The elements' own report tables follow from a page of their own, and last the
// trend: a chart of each measured test over the device's runs up to this one, with its limits and
// the reference marked (inline SVG in the HTML, vector paths on the PDF's pages).
//
// Several records print into one file (a batch): each from a page of its own, pages counted per
// record.
#pragma once

#include "workbench/run/RunReport.h"
#include "workbench/run/TestRecord.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace workbench {

class RecordReport {
public:
    explicit RecordReport(TestRecord record);

    const TestRecord& record() const noexcept { return m_record; }

    QString toHtml() const;
    RunReport::Pages pages() const;
    QByteArray toPdf() const { return RunReport::toPdf(pages()); }
    std::vector<QImage> pageImages(int dpi) const { return RunReport::pageImages(pages(), dpi); }

    // The records of `reports` one after the other: one HTML file, or a PDF whose records each
    // begin on a page of their own.
    static QString toHtml(const std::vector<RecordReport>& reports);
    static QByteArray toPdf(const std::vector<RecordReport>& reports);

    // The record's body: every section up to the signatures, as HTML for the document's body.
    QString bodyHtml() const;

    // The pieces that a device's history report shares with the record: the testing body above
    // `title`, the device's section, the trend's charts as inline SVG (empty without a trend) and
    // as figures of the pages, and the start of a document.
    static QString bodyHeaderHtml(const TestingBody& body, const QString& title);
    static QString deviceHtml(const std::optional<history::DeviceRecord>& device, const QString& deviceText);
    static QString trendHtml(const std::vector<charts::TrendSeries>& trend);
    static void addFigures(RunReport::Pages& pages, const std::vector<charts::TrendSeries>& trend);
    static QString documentStart(const QString& title);
    // A table of rows (the measurements, a checklist's items, a device's runs): no lines between
    // the cells, which would cost the PDF's drawing most of its time in a long record, but every
    // other row shaded; and the start of its row at `index` (from 0).
    static QString rowsTable();
    static QString rowStart(std::size_t index);

private:
    QString bodyHeaderHtml() const;
    QString deviceHtml() const;
    QString testHtml() const;
    QString testerHtml() const;
    QString inspectionHtml() const;
    QString measurementsHtml() const;
    static QString measurementsStart();
    static QString measurementHtml(const TestRecord::Measurement& row, std::size_t index);
    // Everything before the details, in parts: the start up to the first measurement, a row of
    // the measurements each, the evaluation and signatures.
    RunReport::Head head(const QString& title) const;
    QString evaluationHtml() const;
    QString signaturesHtml() const;
    QString trendHtml() const;
    static QByteArray trendSvg(const charts::TrendSeries& series);
    QString footerText() const;

    TestRecord m_record;
};

} // namespace workbench
