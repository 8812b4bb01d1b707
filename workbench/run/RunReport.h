// The report of a run: the host's header (procedure, device, date and time, operator mode,
// standards, tester type, serial number, firmware and lead calibration value), the results table
// with status colours, the summary, then every element's own report tables as the elements printed
// them into the host's report builder (PrintReport), and a line to sign.
//
// HTML: one self-contained file (styles inline, no external resource). PDF: A4 portrait, the same
// content laid out on pages with "Page n of N" at the foot of each, the details from a page of
// their own; needs a QGuiApplication. The details are laid out in a document of their own so that
// a printer can lay them out while the run goes on (ReportPrinter), element after element, and the
// head comes in parts (Head) so that it can replace the rows of the results table that changed.
#pragma once

#include "workbench/run/ResultRow.h"
#include "workbench/run/RunInfo.h"
#include "workbench/run/RunSummary.h"
#include "workbench/services/report/ReportDocument.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;
class QPdfWriter;
class QTextDocument;

namespace workbench {

class RunReport {
public:
    // Everything before the details in parts, so that a printer can lay the results table out while
    // the run goes on and replace the rows that changed: the document's start up to the first row of
    // the results table, a row of the table each, and what follows the table (the summary; the line
    // to sign, too, for a report without details).
    struct Head {
        QString start;
        std::vector<QString> rows;
        QString end;
        // What a part read on its own begins with (rows that replace those of the laid-out
        // table, or the end added to it): the document's start up to its body, with the style
        // sheet; and the opening tag of the rows' table.
        QString bodyStart;
        QString table;

        bool operator==(const Head&) const = default;

        QString rowsHtml() const;
        QString html() const;
        // The document without `end`, as it is laid out before the run ended.
        QString htmlWithoutEnd() const;
    };

    // What the pages are drawn from, every text of the report made already: drawing it needs fonts
    // and a painter only, so it may happen on another thread than the one that holds the texts.
    struct Pages {
        QString title;
        Head head;
        // Everything before the details (head.html()), as a document of its own.
        QString html;
        // The details (their heading and every element's tables), then the closing part (the line
        // to sign) as a fragment laid out from a page of its own with the report's style sheet;
        // both empty without details, the closing part in `html` then.
        QString details;
        QString closing;
        // The left of each page's foot.
        QString procedure;
        // The right of each page's foot, with %1 for the page's number and %2 for the count.
        QString pageNumber;
        // Drawings after the text (the trend's charts), each an SVG document under its title (none
        // when empty), two a page from a page of their own, drawn as vector paths; the first page
        // under `figuresHeading`.
        struct Figure {
            QString title;
            QByteArray svg;

            bool operator==(const Figure&) const = default;
        };
        std::vector<Figure> figures = {};
        QString figuresHeading = {};

        bool operator==(const Pages&) const = default;
    };

    RunReport(RunInfo info, std::vector<ResultRow> rows, RunSummary summary, ReportDocument details);
    // The same with the details' tables as HTML already (ReportRenderer::tablesHtml).
    RunReport(RunInfo info, std::vector<ResultRow> rows, RunSummary summary, QString detailsHtml);

    QString toHtml() const;
    Pages pages() const;
    // The head as pages() has it, except that a report without details has its line to sign in
    // pages() only.
    Head head() const;
    QByteArray toPdf() const { return toPdf(pages()); }
    static QByteArray toPdf(const Pages& pages);
    // The A4 pages as the PDF shows them, as pictures of `dpi` dots an inch.
    std::vector<QImage> pageImages(int dpi) const { return pageImages(pages(), dpi); }
    static std::vector<QImage> pageImages(const Pages& pages, int dpi);

    // Who operated the run: "unattended (auto)", "script FILE", "a person at the window".
    static QString operatorText(const QString& mode);
    // The background colour of a status cell, #RRGGBB.
    static QString statusColour(Outcome outcome);
    // The details' heading, before the first element's tables.
    static QString detailsHeading();
    // The report's styles, in the HTML's head and for a fragment laid out on its own.
    static QString styleSheet();
    // The opening tag of the results table, for a row laid out on its own.
    static QString resultsTable();
    // What closes a results table after its rows, and a document after its head (Head::html()).
    static QString tableClose();
    static QString documentClose();
    // `document` prepared for pages of `area` (device pixels) on `device`: its font, its page size
    // and the style sheet, its text still to be given.
    static void prepare(QTextDocument& document, QPaintDevice& device, const QSize& area);
    // The area of a page of the PDF (device pixels) and the writer that draws one, set up alike.
    static QSize pdfArea(QPdfWriter& writer);
    // Draws `parts` (laid out for `device`, see prepare) one after the other, each from a new
    // page, with the foot of `pages` on every page.
    static void paintParts(const std::vector<QTextDocument*>& parts, const Pages& pages, QPaintDevice& device,
                           const QSize& area, const std::function<QPoint(int)>& beginPage);
    // The same with a painter that draws on `device` already, the page indexes from `firstIndex`
    // (several reports in one file); answers the number of pages drawn.
    static int paintParts(QPainter& painter, const std::vector<QTextDocument*>& parts, const Pages& pages,
                          QPaintDevice& device, const QSize& area, const std::function<QPoint(int)>& beginPage,
                          int firstIndex);
    // The pages the figures of `pages` take.
    static int figurePages(const Pages& pages);
    // `pages` laid out for `device` into `head` and `details`: the parts to draw, in order.
    static std::vector<QTextDocument*> layOutParts(const Pages& pages, QTextDocument& head, QTextDocument& details,
                                                   QPaintDevice& device, const QSize& area);

private:
    // The report laid out on pages of `area` (device pixels) for `device`, the foot left free.
    static void layOut(QTextDocument& document, const QString& html, QPaintDevice& device, const QSize& area);
    static double footerHeight(const QPaintDevice& device);
    // Draws the figures of `pages` from the page `firstIndex` on (of the file), numbered from
    // `numberedFrom` + 1 of `count` (of the report).
    static void paintFigures(QPainter& painter, const Pages& pages, QPaintDevice& device, const QSize& area,
                             const std::function<QPoint(int)>& beginPage, int firstIndex, int numberedFrom, int count);
    // Draws every page; beginPage(index) starts page `index` and answers the corner of its area.
    static void paintPages(const Pages& pages, QPaintDevice& device, const QSize& area,
                           const std::function<QPoint(int)>& beginPage);
    QString headerHtml() const;
    static QString resultsStart();
    static QString rowHtml(const ResultRow& row);
    QString summaryHtml() const;
    static QString signatureHtml();

    RunInfo m_info;
    std::vector<ResultRow> m_rows;
    RunSummary m_summary;
    // The tables of the details as HTML; empty without details.
    QString m_details;
};

} // namespace workbench
