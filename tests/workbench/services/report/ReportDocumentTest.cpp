#include "workbench/services/report/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using workbench::ReportDocument;

namespace {

// The calls the plug-in makes for one table: three settings, then the table.
void addPluginTable(ReportDocument& report, const QString& header, const QString& rows)
{
    report.applySetting(5, 7);
    report.applySetting(16, 0);
    report.applySetting(20, 1);
    report.addTable(QStringLiteral("<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;"), header, rows);
}

TEST(ReportDocument, WidthQueryAnswersThePrintableWidthInTwips)
{
    const ReportDocument report;
    EXPECT_EQ(report.width(10), 9760);
    EXPECT_FALSE(report.width(0));
    EXPECT_FALSE(report.width(11));
    EXPECT_EQ(ReportDocument(12000).width(10), 12000);
}

TEST(ReportDocument, SettingsBelongToTheNextTable)
{
    ReportDocument report;
    addPluginTable(report, "|{\\i\\b Configuration:};", "|      All leads tested.;");
    EXPECT_TRUE(report.pendingSettings().empty());
    report.addTable("<100;", "", "x;", {1, 2, 3});
    report.applySetting(5, 7);

    ASSERT_EQ(report.tables().size(), 2u);
    EXPECT_EQ(report.tables()[0].settings, (std::vector<ReportDocument::Setting>{{5, 7}, {16, 0}, {20, 1}}));
    EXPECT_EQ(report.tables()[0].rows, "|      All leads tested.;");
    EXPECT_TRUE(report.tables()[1].settings.empty());
    EXPECT_EQ(report.tables()[1].options, (std::array<std::int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(report.pendingSettings(), (std::vector<ReportDocument::Setting>{{5, 7}}));
}

class ReportFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const char* name, QByteArrayView content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), content.size());
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(ReportFileTest, SaveAndLoadKeepEveryCharacter)
{
    ReportDocument report(9760);
    addPluginTable(report, "|{\\i\\b Ergebnis:}|{\\i\\b Wert}|{\\i\\b Einheit};",
                   "|      Isolation <R> & \"Ω\" 'x'|0.12|M|Ohm;;\n|\tzwei ]]> &amp;;\r\n|  drei;");
    addPluginTable(report, "", "");
    const QString path = folder.filePath("report.xml");
    QString error;
    ASSERT_TRUE(report.save(path, error)) << error.toStdString();

    const auto loaded = ReportDocument::load(path, error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(*loaded, report);
    EXPECT_EQ(loaded->tables()[0].rows, report.tables()[0].rows);
}

TEST_F(ReportFileTest, SavedFormIsTheDocumentedXml)
{
    ReportDocument report;
    addPluginTable(report, "|{\\i\\b Configuration:};", "|      No leads tested.;");
    const QString xml = QString::fromUtf8(report.toXml());
    EXPECT_TRUE(xml.contains("<Report width=\"9760\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Table settings=\"5=7 16=0 20=1\" options=\"0 0 0\" "
                             "spec=\"&lt;+560|&lt;2240|>+1600|>+1600|^+1600|&lt;+!1600|&lt;+560;\" "
                             "header=\"|{\\i\\b Configuration:};\" rows=\"|      No leads tested.;\" />"))
        << xml.toStdString();
}

TEST_F(ReportFileTest, HandWrittenReportLoadsWithDefaultsAndIgnoresTheUnknown)
{
    const QString path = write("hand.xml", "<?xml version=\"1.0\"?>\n"
                                           "<Report width=\"5000\" author=\"x\">\n"
                                           "  <Title>ignored</Title>\n"
                                           "  <Table spec=\"&lt;100;\" rows=\"a;\"/>\n"
                                           "</Report>\n");
    QString error;
    const auto report = ReportDocument::load(path, error);
    ASSERT_TRUE(report) << error.toStdString();
    EXPECT_EQ(report->pageWidth(), 5000);
    ASSERT_EQ(report->tables().size(), 1u);
    const auto& table = report->tables().front();
    EXPECT_TRUE(table.settings.empty());
    EXPECT_EQ(table.options, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(table.specification, "<100;");
    EXPECT_EQ(table.header, "");
    EXPECT_EQ(table.rows, "a;");
}

TEST_F(ReportFileTest, LoadErrorsNameTheFileAndTheProblem)
{
    const struct {
        const char* name;
        const char* content;
        const char* problem;
    } cases[] = {
        {"not XML", "this is not a report", "not well-formed"},
        {"truncated", "<Report width=\"9760\"><Table spec=\"", "not well-formed"},
        {"wrong root", "<Rapport width=\"9760\"/>", "<Rapport>"},
        {"no width", "<Report/>", "positive width"},
        {"width not a number", "<Report width=\"wide\"/>", "positive width"},
        {"negative width", "<Report width=\"-5\"/>", "positive width"},
        {"zero width", "<Report width=\"0\"/>", "positive width"},
        {"bad setting", "<Report width=\"9760\"><Table settings=\"5=x\"/></Report>", "table 1"},
        {"setting without value", "<Report width=\"9760\"><Table settings=\"5\"/></Report>", "table 1"},
        {"two options", "<Report width=\"9760\"><Table/><Table options=\"1 2\"/></Report>", "table 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("bad.xml", c.content);
        QString error;
        EXPECT_FALSE(ReportDocument::load(path, error));
        EXPECT_TRUE(error.startsWith(path + ": ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.problem)) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(ReportDocument::load(folder.filePath("missing.xml"), error));
    EXPECT_TRUE(error.startsWith(folder.filePath("missing.xml"))) << error.toStdString();
}

TEST_F(ReportFileTest, FailedSaveSaysSo)
{
    QString error;
    EXPECT_FALSE(ReportDocument().save(folder.filePath("no/such/folder/report.xml"), error));
    EXPECT_TRUE(error.contains("no/such/folder")) << error.toStdString();
}

} // namespace
