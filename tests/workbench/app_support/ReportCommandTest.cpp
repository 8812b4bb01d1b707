/*
 * Runs the report command inside the test process against a report saved to a temporary folder.
 * The fixture keeps the document in memory as well, so text and HTML can be compared with what
 * ReportRenderer makes of the original. That comparison covers saving, loading and rendering
 * together. The other tests check that wrong arguments and failures are told apart, are explained
 * on the error stream and leave the output empty or no file behind.
 */
#include "workbench/app_support/ReportCommand.h"

#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportRenderer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using workbench::ReportCommand;
using workbench::ReportDocument;
using workbench::ReportRenderer;

namespace {

class ReportCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        report.applySetting(5, 7);
        // The angle brackets in "<R>" must survive the saved XML and come out unchanged in the
        // rendered text.
        report.addTable("<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;", "|{\\i\\b Ergebnis:}|{\\i\\b Wert};",
                        "|      Widerstand <R>|0.12;");
        QString error;
        ASSERT_TRUE(report.save(input, error)) << error.toStdString();
    }

    // Clears both strings first, so an emptiness check speaks of this call alone.
    int run(const QStringList& arguments)
    {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return ReportCommand::run(arguments, out, err);
    }

    // An unreadable file gives empty bytes, which neither match the expected HTML nor start with
    // the PDF signature.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    ReportDocument report;
    // Members are initialised in the order of declaration, so folder must stay above input, whose
    // path is built from it.
    QString input = folder.filePath("report.xml");
    QString output;
    QString errors;
};

TEST_F(ReportCommandTest, RendersTextHtmlAndPdf)
{
    EXPECT_EQ(run({"render", input, "--text"}), ReportCommand::success) << errors.toStdString();
    EXPECT_EQ(output, ReportRenderer::toText(report));
    EXPECT_TRUE(output.contains("Widerstand <R>"));
    EXPECT_TRUE(errors.isEmpty());

    const QString html = folder.filePath("report.html");
    EXPECT_EQ(run({"render", input, "--html", html}), ReportCommand::success) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(read(html)), ReportRenderer::toHtml(report));
    // When the result goes to a file, standard output stays empty.
    EXPECT_TRUE(output.isEmpty());

    const QString pdf = folder.filePath("report.pdf");
    EXPECT_EQ(run({"render", input, "--pdf", pdf}), ReportCommand::success) << errors.toStdString();
    EXPECT_TRUE(read(pdf).startsWith("%PDF-"));
}

TEST_F(ReportCommandTest, WrongArgumentsPrintTheUsage)
{
    const QString out = folder.filePath("out");
    const QStringList cases[] = {
        {},
        {"render"},
        {"render", input},
        {"render", input, "--html"},
        {"render", input, "--pdf"},
        {"render", input, "--text", out},
        {"render", input, "--word", out},
        {"print", input, "--text"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(run(arguments), ReportCommand::usage);
        EXPECT_TRUE(errors.contains(ReportCommand::usageText()));
        EXPECT_TRUE(output.isEmpty());
    }
    // Two cases name this path, after --text and after the unknown --word, and neither may create
    // the file.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ReportCommandTest, UnreadableReportOrUnwritableOutputFails)
{
    const QString missing = folder.filePath("missing.xml");
    EXPECT_EQ(run({"render", missing, "--text"}), ReportCommand::failure);
    EXPECT_TRUE(errors.contains(missing)) << errors.toStdString();
    EXPECT_TRUE(output.isEmpty());

    const QString notReport = folder.filePath("other.xml");
    {
        QFile file(notReport);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Other/>");
    }
    // The file is well-formed XML with the wrong root element. The error names that element, and
    // the target must not have been created.
    EXPECT_EQ(run({"render", notReport, "--html", folder.filePath("x.html")}), ReportCommand::failure);
    EXPECT_TRUE(errors.contains("<Other>")) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("x.html")));

    // The folders of this path do not exist, so the input loads and the failure comes from
    // writing.
    const QString nowhere = folder.filePath("no/such/folder/report.html");
    EXPECT_EQ(run({"render", input, "--html", nowhere}), ReportCommand::failure);
    EXPECT_TRUE(errors.contains("no/such/folder")) << errors.toStdString();
}

} // namespace
