#include "workbench/services/report/ReportRenderer.h"

#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportMarkup.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

using workbench::ReportDocument;
using workbench::ReportMarkup;
using workbench::ReportRenderer;

namespace {

const QString renderedResultHeader = QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit};");
// A description with mark-up characters and a unit text from the tester holding a "|".
const QString resultRow = QStringLiteral("|      Insulation <test> & \"x\"|0.12|M|Ohm;");

void addTable(ReportDocument& report, const QString& spec, const QString& header, const QString& rows)
{
    report.applySetting(5, 7);
    report.applySetting(16, 0);
    report.applySetting(20, 1);
    report.addTable(spec, header, rows);
}

// The two tables the plug-in prints for one test.
ReportDocument pluginReport()
{
    ReportDocument report;
    const QString spec = ReportMarkup::standardColumns(*report.width(10));
    addTable(report, spec, "|{\\i\\b Configuration:};", "|      Lead number 1 tested.;");
    addTable(report, spec, renderedResultHeader, resultRow);
    return report;
}

TEST(ReportRenderer, HtmlEscapesEveryTextAndLosesNone)
{
    const QString html = ReportRenderer::toHtml(pluginReport());
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<i><b>Configuration:</b></i>"));
    EXPECT_TRUE(html.contains("<i><b>Unit</b></i>"));
    EXPECT_TRUE(html.contains("      Insulation &lt;test&gt; &amp; &quot;x&quot;</td>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<test>"));
    // The unit keeps its "|" in the unit column, right-aligned like every value column.
    EXPECT_TRUE(html.contains("<td align=\"right\" width=\"16.39%\">M|Ohm</td>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td align=\"right\" width=\"16.39%\">0.12</td>"));
    EXPECT_TRUE(html.contains("<td align=\"left\" width=\"5.74%\"></td>"));
    EXPECT_TRUE(html.contains("<td align=\"center\" width=\"16.39%\"></td>"));
    // The leads sentence runs on over the six empty columns to its right.
    EXPECT_TRUE(html.contains("<td align=\"left\" colspan=\"6\" width=\"94.26%\">      Lead number 1 tested.</td>"))
        << html.toStdString();
    EXPECT_EQ(html.count("<table "), 2);
    EXPECT_EQ(html.count("<thead>"), 2);

    // What a reader sees holds every character.
    QTextDocument shown;
    shown.setHtml(html);
    const QString text = shown.toPlainText();
    for (const char* expected : {"Configuration:", "      Lead number 1 tested.", "Insulation <test> & \"x\"", "M|Ohm",
                                 "0.12"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST(ReportRenderer, HtmlCannotBeInjectedThroughATableText)
{
    ReportDocument report;
    addTable(report, "<100|<100;", "{\\b </b><script>alert(1)</script>};",
             "</td></tr></table><img src=x onerror=alert(1)>|x;");
    report.addTable("not a spec", "<script>", "&amp;");
    const QString html = ReportRenderer::toHtml(report);
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_FALSE(html.contains("</td></tr></table><"));
    EXPECT_TRUE(html.contains("&amp;amp;"));
}

TEST(ReportRenderer, TextLaysColumnsOutByWidthAndAlignment)
{
    ReportDocument report;
    addTable(report, "<576|>576;", "{\\b A}|{\\b B};", "x|1;\nlonger|22;");
    addTable(report, "^576|<144;", "", "ab|z;");
    // A left-aligned text runs on over the empty cell beside it and widens that cell's column.
    addTable(report, "<576|<576|>576;", "", "a long text||1;\nx|y|2;");
    EXPECT_EQ(ReportRenderer::toText(report).toStdString(),
              "A         B\n"
              "-----------\n"
              "x         1\n"
              "longer   22\n"
              "\n"
              " ab  z\n"
              "\n"
              "a long text    1\n"
              "x    y         2\n");
}

TEST(ReportRenderer, TextOfThePluginTablesKeepsEveryCharacter)
{
    const QString text = ReportRenderer::toText(pluginReport());
    const QStringList lines = text.split('\n');
    // Column 1 (560 twips) is four characters wide, then a space: the caption starts at column 6.
    EXPECT_EQ(lines[0], "     Configuration:");
    EXPECT_EQ(lines[2], "           Lead number 1 tested.");
    const qsizetype value = lines.indexOf(QRegularExpression(".*Insulation.*"));
    ASSERT_GE(value, 0) << text.toStdString();
    EXPECT_TRUE(lines[value].startsWith("           Insulation <test> & \"x\"")) << text.toStdString();
    EXPECT_TRUE(lines[value].endsWith("        0.12       M|Ohm")) << lines[value].toStdString();
}

TEST(ReportRenderer, MarkupThatDoesNotParseIsShownRaw)
{
    const struct {
        const char* name;
        QString spec;
        QString header;
        QString rows;
    } cases[] = {
        {"negative widths of a narrow page", ReportMarkup::standardColumns(3356), renderedResultHeader, resultRow},
        {"unclosed group", ReportMarkup::standardColumns(9760), "|{\\i\\b Result:;", resultRow},
        {"unknown control word", ReportMarkup::standardColumns(9760), "|{\\u Result:};", resultRow},
        {"no specification at all", "", "", "just text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDocument report;
        addTable(report, c.spec, c.header, c.rows);
        const QString raw = c.spec + '\n' + c.header + '\n' + c.rows;
        EXPECT_EQ(ReportRenderer::toText(report), raw + '\n');
        const QString html = ReportRenderer::toHtml(report);
        EXPECT_TRUE(html.contains("<pre class=\"raw\">" + raw.toHtmlEscaped() + "</pre>")) << html.toStdString();
        EXPECT_FALSE(html.contains("<table"));
    }
}

TEST(ReportRenderer, EmptyReportRendersEmpty)
{
    const ReportDocument empty;
    EXPECT_EQ(ReportRenderer::toText(empty), "");
    EXPECT_TRUE(ReportRenderer::toHtml(empty).contains("<body>\n</body>"));
}

TEST(ReportRenderer, PdfIsAValidDocumentOfTheReportsPage)
{
    const QByteArray pdf = ReportRenderer::toPdf(pluginReport());
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    // The standard width plus its margins is an A4 page.
    const QRegularExpression mediaBox(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    const auto match = mediaBox.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(match.captured(2).toDouble(), 841.9, 1.0);

    const QByteArray empty = ReportRenderer::toPdf(ReportDocument());
    EXPECT_TRUE(empty.startsWith("%PDF-"));
}

} // namespace
