// The test record of real runs against vorn-sim: printed again later from the results history (and
// from the results file) it says what the run's own report said; the tester's calibration warned
// of or refused at the start; and the record as a reader sees it, the HTML in headless Chromium and
// the PDF in poppler, every page drawn and nothing outside it.
#include "VelmoRun.h"

#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/run/StoredResults.h"
#include "workbench/services/common/TesterModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QUrl>

namespace {

constexpr const char* kDevice = "ESU-0042";

class RecordRunTest : public VelmoRunTest {
protected:
    QString database() const { return path(QStringLiteral("history.sqlite3")); }

    void registerDevice() const
    {
        ASSERT_EQ(velmo({"device", "add", kDevice, "--serial", "77-1234", "--manufacturer", "Meditron", "--model", "ESU 300",
                         "--class", "I", "--applied-part", "BF", "--procedure", procedure("class1-bf.xml"), "--database", database()})
                      .code,
                  0);
    }

    // A run of the registered device; its results, HTML and PDF report are NAME.results.xml,
    // NAME.html and NAME.pdf.
    CommandRun runDevice(const QString& name, const char* scenarioName, const QStringList& more = {}) const
    {
        return velmo(QStringList{"run", "--results", path(name + ".results.xml"), "--device", kDevice, "--technician",
                                 "Anna Berger", "--database", database(), "--operator", "auto", "--simulate",
                                 scenario(QString::fromLatin1(scenarioName)), "--report", path(name + ".html"), "--report",
                                 path(name + ".pdf")} +
                     more);
    }

    QString runIdOf(const QString& name) const { return workbench::StoredResults::runIdOf(path(name + ".results.xml")); }

    // The PDF's text as pdftotext reads it.
    static QString pdfText(const QString& file)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(RecordRunTest, ARecordPrintedAgainADayLaterSaysWhatTheRunsOwnSaid)
{
    ASSERT_EQ(velmo({"settings", "organisation", "Klinikum Nord, Medizintechnik"}).code, 0);
    ASSERT_EQ(velmo({"settings", "evaluator", "Dr. Jonas Weber"}).code, 0);
    registerDevice();
    ASSERT_EQ(velmo({"tester", "set", "SIM00042", "--calibration-due", "2099-12-31", "--database", database()}).code, 0);
    ASSERT_EQ(runDevice(QStringLiteral("first"), "class1-pass.scn").code, 0);
    const CommandRun failing = runDevice(QStringLiteral("second"), "class1-fail.scn");
    ASSERT_EQ(failing.code, 1) << failing.error.toStdString();
    const QString id = runIdOf(QStringLiteral("second"));
    ASSERT_FALSE(id.isEmpty());
    const QString own = readFile(QStringLiteral("second.html"));
    for (const char* shown : {"Klinikum Nord, Medizintechnik", "EN 62353:2014", "Anna Berger", "SIM00042", "2099-12-31", "Meditron",
                              "not safe for use: mark the device", "Dr. Jonas Weber", "+312"})
        EXPECT_TRUE(own.contains(QString::fromUtf8(shown))) << shown;

    // From the history, and from the results file with the history there: the same record.
    ASSERT_EQ(velmo({"report", "--run", id, "--html", path("again.html"), "--database", database()}).code, 0);
    EXPECT_EQ(readFile(QStringLiteral("again.html")), own);
    ASSERT_EQ(velmo({"report", "--run", id, "--pdf", path("again.pdf"), "--database", database()}).code, 0);
    const QString ownText = pdfText(path(QStringLiteral("second.pdf")));
    ASSERT_FALSE(ownText.isEmpty());
    EXPECT_EQ(pdfText(path(QStringLiteral("again.pdf"))), ownText);
    QProcessEnvironment withHistory = processEnvironment();
    withHistory.insert(QStringLiteral("VELMO_RESULTS_DB"), database());
    const CommandRun rendered = VelmoCommand::run({"report", "render", path("second.results.xml"), "--html", path("rendered.html")},
                                                  withHistory, path(QString()));
    ASSERT_EQ(rendered.code, 0) << rendered.error.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("rendered.html")), own);

    // A day later, as the history has it: every stored time a day earlier. The record differs in
    // its dates alone.
    {
        workbench::history::ResultsDatabase history(workbench::history::DatabaseAddress::embedded(database()));
        const std::optional<workbench::history::StoredRun> stored = history.run(id);
        ASSERT_TRUE(stored);
        for (const QString& run : history.runIds()) {
            const std::optional<workbench::history::StoredRun> each = history.run(run);
            ASSERT_TRUE(each);
            QSqlQuery move(history.connection());
            ASSERT_TRUE(move.prepare(QStringLiteral("UPDATE runs SET started = ?, ended = ? WHERE id = ?")));
            move.addBindValue(workbench::history::ResultsDatabase::timeText(each->run.started.addDays(-1)));
            move.addBindValue(workbench::history::ResultsDatabase::timeText(each->run.ended.addDays(-1)));
            move.addBindValue(run);
            ASSERT_TRUE(move.exec());
        }
        ASSERT_EQ(velmo({"report", "--run", id, "--html", path("later.html"), "--database", database()}).code, 0);
        // Every date of the run's record a day earlier, but the tester's calibration due date,
        // which did not move.
        QString expected;
        qsizetype done = 0;
        const QRegularExpression date(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
        for (const QRegularExpressionMatch& found : date.globalMatch(own)) {
            const QDate day = QDate::fromString(found.captured(), Qt::ISODate);
            expected += own.mid(done, found.capturedStart() - done);
            expected += found.captured() == u"2099-12-31" || !day.isValid() ? found.captured() : day.addDays(-1).toString(Qt::ISODate);
            done = found.capturedEnd();
        }
        expected += own.mid(done);
        EXPECT_EQ(readFile(QStringLiteral("later.html")), expected);
    }

    // The device's history with the trend of each test over both runs.
    ASSERT_EQ(velmo({"history", kDevice, "--report", path("history.pdf"), "--database", database()}).code, 0);
    const QString history = pdfText(path(QStringLiteral("history.pdf")));
    for (const QString& run : {runIdOf(QStringLiteral("first")), id}) EXPECT_TRUE(history.contains(run));
    EXPECT_TRUE(history.contains(QStringLiteral("Trend")));
    // The seven tests' charts, two a page, after the first page.
    EXPECT_TRUE(history.contains(QStringLiteral("Page 5 of 5"))) << history.toStdString();
    ASSERT_EQ(velmo({"history", kDevice, "--report", path("history.html"), "--database", database()}).code, 0);
    // A chart for each of the seven tests, measured in one run or both.
    EXPECT_EQ(readFile(QStringLiteral("history.html")).count(QStringLiteral("<svg")), 7);

    // Both runs into one file, each record from a page of its own.
    ASSERT_EQ(velmo({"report", "--device", kDevice, "--since", "2000-01-01", "--pdf", path("batch.pdf"), "--database", database()}).code, 0);
    const QString batch = pdfText(path(QStringLiteral("batch.pdf")));
    EXPECT_TRUE(batch.contains(QStringLiteral("%1, run %2").arg(QString::fromLatin1(kDevice), runIdOf(QStringLiteral("first")))));
    EXPECT_TRUE(batch.contains(QStringLiteral("%1, run %2").arg(QString::fromLatin1(kDevice), id)));
}

struct CommandCase {
    const char* name;
    std::vector<const char*> arguments;
    int code;
    // A part of what it printed (standard output, then standard error).
    const char* printed;
};

// In this order: each sees what those before it set.
const std::vector<CommandCase> kCommandCases = {
    {"settings_listed_unset", {"settings"}, 0, "organisation\t-\naddress\t-\nlogo\t-\nevaluator\t-"},
    {"organisation_set", {"settings", "organisation", "Klinikum Nord"}, 0, ""},
    {"address_of_two_lines", {"settings", "address", "Hafenstrasse 12\n20457 Hamburg"}, 0, ""},
    {"one_read", {"settings", "address"}, 0, "Hafenstrasse 12\\n20457 Hamburg"},
    {"listed_set", {"settings"}, 0, "organisation\tKlinikum Nord\n"},
    {"unset", {"settings", "--unset", "organisation"}, 0, ""},
    {"unset_read", {"settings", "organisation"}, 0, "-"},
    {"unknown_setting", {"settings", "colour", "red"}, 2, "no setting \"colour\""},
    {"logo_not_a_picture", {"settings", "logo", "standards.xml"}, 1, "cannot be read as a picture"},
    {"tester_without_date", {"tester", "set", "SIM00042"}, 2, "--calibration-due"},
    {"tester_bad_date", {"tester", "set", "SIM00042", "--calibration-due", "2027-02-30"}, 2, "is no date"},
    {"tester_set", {"tester", "set", "SIM00042", "--calibration-due", "2020-05-01", "--model", "VORN 3000"}, 0, "calibration due 2020-05-01"},
    {"tester_listed_overdue", {"tester", "list"}, 0, "SIM00042\tVORN 3000\t2020-05-01 (overdue)"},
    {"report_of_no_run", {"report", "--run", "6f1c2a9e-0d4b-4c4e-9a51-3be0f0c1d2e3", "--pdf", "x.pdf"}, 1, "holds no run"},
    {"report_run_and_device", {"report", "--run", "R", "--device", "D", "--pdf", "x.pdf"}, 2, "usage: velmo report"},
    {"report_since_without_device", {"report", "--run", "R", "--since", "2027-01-01", "--pdf", "x.pdf"}, 2, "usage: velmo report"},
    {"report_of_no_device", {"report", "--device", "ESU-9999", "--html", "x.html"}, 1, "holds no device ESU-9999"},
    {"history_report_of_no_device", {"history", "ESU-9999", "--report", "x.pdf"}, 2, "there is no device"},
    {"history_report_of_another_kind", {"history", "ESU-9999", "--report", "x.txt"}, 2, "usage: velmo history"},
};

TEST_F(RecordRunTest, TheSettingsTheTestersAndTheReprintsAreSetReadAndRefusedAsTheirUsageSays)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml"), path("standards.xml")));
    // Nothing set, whatever ran before in this registry store.
    for (const char* name : {"organisation", "address", "logo", "evaluator"}) ASSERT_EQ(velmo({"settings", "--unset", name}).code, 0);
    for (const CommandCase& test : kCommandCases) {
        SCOPED_TRACE(test.name);
        QStringList arguments;
        for (const char* argument : test.arguments) arguments.append(QString::fromUtf8(argument));
        if (arguments[0] != u"settings") arguments << "--database" << database();
        for (QString& argument : arguments)
            if (argument == u"standards.xml" || argument.startsWith(u"x.")) argument = path(argument);
        const CommandRun run = velmo(arguments);
        EXPECT_EQ(run.code, test.code) << run.output.toStdString() << run.error.toStdString();
        EXPECT_TRUE((run.output + run.error).contains(QString::fromUtf8(test.printed))) << run.output.toStdString() << run.error.toStdString();
    }
}

struct CalibrationCase {
    const char* name;
    // The due date set before the run; empty: none set.
    const char* due;
    bool require;
    int code;
    // A part of the line on standard error; empty: no line about the calibration.
    const char* told;
    // What the record's tester section shows; empty: no record (the run was refused).
    const char* recorded;
};

// In this order: the station meets its tester in the first run.
constexpr CalibrationCase kCalibrationCases[] = {
    {"tester_never_seen_required", "", true, 2, "no tester has been identified at this station yet", ""},
    {"tester_never_seen", "", false, 0, "", "not recorded"},
    {"no_due_date", "", false, 0, "the tester SIM00042 has no calibration due date in the results history: velmo tester set SIM00042 --calibration-due YYYY-MM-DD records it", "not recorded"},
    {"no_due_date_required", "", true, 2, "velmo tester set SIM00042 --calibration-due YYYY-MM-DD", ""},
    {"overdue", "2020-01-31", false, 0, "the tester SIM00042 was due for calibration on 2020-01-31", "2020-01-31, overdue on the day of the test"},
    {"overdue_required", "2020-01-31", true, 2, "the tester SIM00042 was due for calibration on 2020-01-31", ""},
    {"calibrated_required", "2099-12-31", true, 0, "", "2099-12-31"},
};

TEST_F(RecordRunTest, AnOverdueTesterIsWarnedOfAtTheStartAndRefusedWhenACalibratedOneIsRequired)
{
    registerDevice();
    // A station that has met no tester yet, whatever ran before in this registry store.
    velmo({"registry", "delete", QString::fromUtf8(workbench::tester_model::kLastTesterKey.data(), workbench::tester_model::kLastTesterKey.size()),
           QString::fromUtf8(workbench::tester_model::kLastTesterValue.data(), workbench::tester_model::kLastTesterValue.size())});
    int index = 0;
    for (const CalibrationCase& test : kCalibrationCases) {
        SCOPED_TRACE(test.name);
        if (*test.due) {
            ASSERT_EQ(velmo({"tester", "set", "SIM00042", "--calibration-due", test.due, "--database", database()}).code, 0);
        }
        const QString name = QStringLiteral("run%1").arg(++index);
        const CommandRun run = runDevice(name, "class1-pass.scn", test.require ? QStringList{"--require-calibrated"} : QStringList{});
        EXPECT_EQ(run.code, test.code) << run.error.toStdString();
        if (*test.told) {
            EXPECT_TRUE(run.error.contains(QString::fromUtf8(test.told))) << run.error.toStdString();
        } else {
            EXPECT_FALSE(run.error.contains(QStringLiteral("calibration"))) << run.error.toStdString();
        }
        if (test.code == 2) {
            EXPECT_FALSE(QFile::exists(path(name + ".results.xml")));
            EXPECT_TRUE(run.output.isEmpty() || !run.output.contains(QStringLiteral("[1/7]")));
            continue;
        }
        EXPECT_TRUE(readFile(name + ".html").contains(QString::fromUtf8(test.recorded)));
    }
}

// A page drawn: something on it, and its outer band (half the smallest margin) clear, so that
// nothing runs off the page.
void expectPageDrawn(const QImage& page, const QString& what)
{
    ASSERT_FALSE(page.isNull()) << what.toStdString();
    const int band = page.width() * 6 / 210;
    qsizetype inked = 0;
    qsizetype outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) > 200) continue;
            ++inked;
            if (x < band || x >= page.width() - band || y < band || y >= page.height() - band) ++outside;
        }
    EXPECT_GT(inked, qsizetype(page.width()) * page.height() / 400) << what.toStdString() << ": blank";
    EXPECT_EQ(outside, 0) << what.toStdString() << ": drawn outside the page's margins";
}

// The pages of a PDF as pdftoppm draws them.
std::vector<QImage> pagesOf(const QString& pdf, const QString& prefix)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    std::vector<QImage> pages;
    const QFileInfo base(prefix);
    for (const QString& file : QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pages.emplace_back(QDir(base.path()).filePath(file));
    return pages;
}

QString chromium()
{
    for (const char* name : {"chromium-headless-shell", "chromium", "chromium-browser"})
        if (const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty()) return found;
    const QString shell = QStringLiteral("/usr/lib/chromium/headless_shell");
    return QFileInfo(shell).isExecutable() ? shell : QString();
}

TEST_F(RecordRunTest, TheRecordDrawsWholeInAPdfViewerAndInABrowser)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm is not installed (scripts/install-deps)";
    registerDevice();
    ASSERT_EQ(runDevice(QStringLiteral("first"), "class1-pass.scn").code, 0);
    ASSERT_EQ(runDevice(QStringLiteral("second"), "class1-fail.scn").code, 1);
    const std::vector<QImage> pdfPages = pagesOf(path(QStringLiteral("second.pdf")), path(QStringLiteral("pdf")));
    ASSERT_GE(pdfPages.size(), 2u);
    for (std::size_t page = 0; page < pdfPages.size(); ++page) expectPageDrawn(pdfPages[page], QStringLiteral("PDF page %1").arg(page + 1));

    const QString browser = chromium();
    if (browser.isEmpty()) GTEST_SKIP() << "headless Chromium is not installed (scripts/install-deps installs chromium-headless-shell)";
    QProcess print;
    print.start(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-pdf-header-footer"), QStringLiteral("--print-to-pdf=") + path(QStringLiteral("browser.pdf")),
                          QUrl::fromLocalFile(path(QStringLiteral("second.html"))).toString()});
    ASSERT_TRUE(print.waitForFinished(60000));
    ASSERT_EQ(print.exitCode(), 0) << print.readAllStandardError().toStdString();
    const std::vector<QImage> browserPages = pagesOf(path(QStringLiteral("browser.pdf")), path(QStringLiteral("browser")));
    ASSERT_GE(browserPages.size(), 2u);
    for (std::size_t page = 0; page < browserPages.size(); ++page)
        expectPageDrawn(browserPages[page], QStringLiteral("browser page %1").arg(page + 1));
}

} // namespace
