// The PDF's head laid out while the run goes on: rows that change after they were laid out (an
// element done, one that goes back, a run aborted half way, a header that is known late) end in
// the document that the final head makes when it is read at once, and the printer's PDF numbers
// its pages of all pages, head and details, as the report drawn at once does.
#include "workbench/run/ReportHeadLayout.h"
#include "workbench/run/ReportPrinter.h"
#include "workbench/run/RunReport.h"
#include "workbench/run/RunSummary.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

using workbench::Outcome;
using workbench::ResultRow;
using workbench::RunReport;
using workbench::RunSummary;

constexpr int kRows = 120;
// Long enough to take a second line under the test's name.
constexpr const char* kNotReached = "not reached: the run was aborted by the operator after the tester stopped "
                                    "answering, so this test and every test after it has no reading at all";

workbench::RunInfo runInfo(bool testerKnown)
{
    workbench::RunInfo made;
    made.procedure = QStringLiteral("Class I equipment, type BF");
    made.device.identification = QStringLiteral("Pump 7");
    made.standards = {QStringLiteral("EN 62353")};
    made.operatorMode = QStringLiteral("auto");
    made.started = QDateTime(QDate(2026, 12, 18), QTime(21, 4, 5), Qt::UTC);
    if (testerKnown) {
        made.testerType = QStringLiteral("VORN(IN)");
        made.serialNumber = QStringLiteral("SIM00042");
        made.firmware = QStringLiteral("2.10");
        made.calibration = QStringLiteral("120");
    }
    return made;
}

ResultRow resultRow(int number, Outcome outcome)
{
    ResultRow made;
    made.number = number;
    made.name = QStringLiteral("Earth leakage - normal condition");
    made.limits = {QStringLiteral("EN 62353: <= 500 uA")};
    made.standards = {QStringLiteral("EN 62353")};
    made.outcome = outcome;
    if (outcome == Outcome::Passed || outcome == Outcome::Failed) {
        made.value = outcome == Outcome::Passed ? QStringLiteral("312") : QStringLiteral("624");
        made.unit = QStringLiteral("uA");
    }
    if (outcome == Outcome::Failed) made.causes = {{E_FAIL, QStringLiteral("624 uA is above 500 uA")}};
    return made;
}

// The rows with the first `done` passed and the rest not run yet.
std::vector<ResultRow> rowsDone(int done)
{
    std::vector<ResultRow> rows;
    for (int number = 1; number <= kRows; ++number) rows.push_back(resultRow(number, number <= done ? Outcome::Passed : Outcome::NotRun));
    return rows;
}

struct Stage {
    workbench::RunInfo info;
    std::vector<ResultRow> rows;
};

struct HeadCase {
    const char* name;
    // The heads laid out while the run goes on, then the rows and summary of the report, and
    // whether the end lays the head out anew (a header that changed, a cell of two paragraphs).
    std::function<std::vector<Stage>()> stages;
    std::function<Stage()> final;
    std::function<void(RunSummary&)> ending;
    bool laidAnewAtTheEnd;
};

void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name; }

class ReportHeadLayoutTest : public testing::TestWithParam<HeadCase> {};

TEST_P(ReportHeadLayoutTest, TheEndMakesTheDocumentOfTheWholeHeadReadAtOnce)
{
    const HeadCase& c = GetParam();
    QByteArray unused;
    QBuffer buffer(&unused);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const QSize area = RunReport::pdfArea(writer);

    workbench::ReportHeadLayout layout(writer, area);
    for (const Stage& stage : c.stages()) layout.lay(RunReport(stage.info, stage.rows, RunSummary(), QString()).head());
    ASSERT_EQ(layout.layoutsAnew(), 1) << "the rows of a head laid out are replaced, not laid out again";

    const Stage last = c.final();
    RunSummary summary = RunSummary::of(last.rows);
    summary.seconds = 35.5;
    c.ending(summary);
    const RunReport report(last.info, last.rows, summary, QString());
    const RunReport::Pages pages = report.pages();
    const int rowsBefore = layout.rowsReplaced();
    const QTextDocument& finished = layout.finish(pages.head);
    EXPECT_EQ(layout.layoutsAnew(), c.laidAnewAtTheEnd ? 2 : 1);
    if (!c.laidAnewAtTheEnd) {
        EXPECT_GT(layout.rowsReplaced(), rowsBefore);
    }

    QTextDocument whole;
    RunReport::prepare(whole, writer, area);
    whole.setHtml(pages.html);
    EXPECT_EQ(pages.html, pages.head.html());
    EXPECT_EQ(finished.pageCount(), whole.pageCount());
    EXPECT_TRUE(finished.toHtml() == whole.toHtml()) << "the head replaced row by row differs from the head read at once";

    // A later run's head starts anew.
    layout.lay(RunReport(last.info, rowsDone(1), RunSummary(), QString()).head());
    EXPECT_EQ(layout.layoutsAnew(), c.laidAnewAtTheEnd ? 3 : 2);
}

const HeadCase kHeadCases[] = {
    {"ElementsDoneOneAfterTheOther", [] { return std::vector<Stage>{{runInfo(true), rowsDone(1)}, {runInfo(true), rowsDone(60)}}; },
     [] { return Stage{runInfo(true), rowsDone(kRows)}; }, [](RunSummary&) {}, false},
    {"AnElementThatWentBack",
     [] { return std::vector<Stage>{{runInfo(true), rowsDone(1)}, {runInfo(true), rowsDone(kRows - 1)}}; },
     [] {
         std::vector<ResultRow> rows = rowsDone(kRows);
         rows[40] = resultRow(41, Outcome::Failed);
         rows[41] = resultRow(42, Outcome::NotRun);
         return Stage{runInfo(true), rows};
     },
     [](RunSummary&) {}, false},
    {"ARunAbortedHalfWay", [] { return std::vector<Stage>{{runInfo(true), rowsDone(1)}, {runInfo(true), rowsDone(60)}}; },
     [] {
         std::vector<ResultRow> rows = rowsDone(60);
         rows[60].outcome = Outcome::Aborted;
         for (std::size_t index = 60; index < rows.size(); ++index) rows[index].causes = {{S_OK, QString::fromUtf8(kNotReached)}};
         return Stage{runInfo(true), rows};
     },
     [](RunSummary& summary) { summary.aborted = true; }, false},
    {"TheTesterKnownOnlyAtTheEnd", [] { return std::vector<Stage>{{runInfo(false), rowsDone(1)}}; },
     [] { return Stage{runInfo(true), rowsDone(kRows)}; }, [](RunSummary&) {}, true},
    {"ANameOfTwoLines", [] { return std::vector<Stage>{{runInfo(true), rowsDone(1)}}; },
     [] {
         std::vector<ResultRow> rows = rowsDone(kRows);
         rows[3].name = QStringLiteral("Earth leakage\nreversed mains");
         return Stage{runInfo(true), rows};
     },
     [](RunSummary&) {}, true},
};

INSTANTIATE_TEST_SUITE_P(Heads, ReportHeadLayoutTest, testing::ValuesIn(kHeadCases),
                         [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

// The text of each page of `pdf`, as pdftotext reads it.
QStringList pageTexts(const QByteArray& pdf, const QTemporaryDir& folder, const QString& name)
{
    const QString file = folder.filePath(name + QStringLiteral(".pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(pdf);
    out.close();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) return {};
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The printer given the head and the details while the run goes on, then the report of a run
// aborted half way whose rows grew since: its head is page for page the report's drawn at once,
// and each page of the PDF is numbered of all of them.
TEST(ReportPrinterTest, NumbersEveryPageOfAllPagesWhenRowsChangedAfterBeingLaidOut)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "pdftotext (poppler-utils, scripts/install-deps)";
    QString details;
    qsizetype half = 0;
    for (int number = 1; number <= 60; ++number) {
        if (number == 31) half = details.size();
        details += QStringLiteral("<table width=\"100%\"><tr><td><b>%1  Earth leakage</b></td></tr><tr><td>Result: 312 uA</td></tr></table>\n<p></p>\n")
                       .arg(number);
    }
    workbench::ReportPrinter printer;
    printer.appendDetails(RunReport::detailsHeading() + details.left(half));
    ASSERT_TRUE(printer.headWanted());
    printer.layHead(RunReport(runInfo(true), rowsDone(60), RunSummary(), QString()).head());
    EXPECT_FALSE(printer.headWanted()) << "a head is waiting";
    printer.appendDetails(details.mid(half));

    std::vector<ResultRow> rows = rowsDone(60);
    for (std::size_t index = 60; index < rows.size(); ++index) rows[index].causes = {{S_OK, QString::fromUtf8(kNotReached)}};
    RunSummary summary = RunSummary::of(rows);
    summary.aborted = true;
    const RunReport report(runInfo(true), rows, summary, details);
    printer.print(report.pages());
    const QByteArray printed = printer.take(60000);
    ASSERT_TRUE(printed.startsWith("%PDF"));

    QTemporaryDir folder;
    const QStringList pages = pageTexts(printed, folder, QStringLiteral("printed"));
    const QStringList drawn = pageTexts(report.toPdf(), folder, QStringLiteral("drawn"));
    ASSERT_GE(pages.size(), 4) << "the head and the details take pages of their own";
    ASSERT_EQ(pages.size(), drawn.size());
    // The details begin on a page of their own.
    const auto detailsPage = std::find_if(pages.begin(), pages.end(), [](const QString& page) { return page.trimmed().startsWith(u"Details"); });
    const qsizetype firstDetails = detailsPage == pages.end() ? -1 : detailsPage - pages.begin();
    ASSERT_GE(firstDetails, 2) << "the aborted rows take a second page of the head";
    for (int index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index + 1);
        if (index < firstDetails) {
            EXPECT_EQ(pages[index].toStdString(), drawn[index].toStdString());
        }
        EXPECT_TRUE(pages[index].contains(QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size())));
    }
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("The procedure was aborted.")));
}

} // namespace
