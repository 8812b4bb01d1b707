// The test record's content as the one builder (RecordReport) makes it from the one model
// (TestRecord): what each source gives and where it appears, in the HTML and on the PDF's pages
// alike (read back with pdftotext), the page footers, and the evaluation for every way a run ends.
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/run/RecordReport.h"
#include "workbench/run/RecordSource.h"
#include "workbench/run/TestRecord.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using workbench::RecordReport;
using workbench::TestRecord;
namespace history = workbench::history;

// Builds one stored reading. The outcome and the status are taken as given and not derived from
// the value, so 41 uA below a limit of 500 can still be marked failed. Each reading starts with
// the unit uA and that one upper limit; callers clear the limit where it makes no sense.
history::Reading readingOf(const char* path, int testId, const char* name, const char* value, const char* outcome, int status)
{
    history::Reading reading;
    reading.elementPath = QString::fromLatin1(path);
    reading.testId = testId;
    reading.name = QString::fromLatin1(name);
    reading.value = QString::fromLatin1(value);
    reading.unit = QStringLiteral("uA");
    reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, 500.0, QStringLiteral("uA")}};
    reading.outcome = QString::fromLatin1(outcome);
    reading.status = status;
    return reading;
}

// Builds a finished run whose end and second test the caller chooses. The sequence around the
// tests follows the second one: it is passed when secondStatus is 1, which includes a test that
// was merely recorded, and otherwise takes the same outcome. The first test and the inspection
// stay as they are, so a change in the evaluation comes from the arguments.
history::StoredRun storedRun(const char* state, const char* secondOutcome, int secondStatus)
{
    history::StoredRun stored;
    history::RunRecord& run = stored.run;
    run.id = QStringLiteral("6f1c2a9e-0d4b-4c4e-9a51-3be0f0c1d2e3");
    run.deviceId = QStringLiteral("ESU-0042");
    run.deviceText = QStringLiteral("ESU-0042");
    run.procedureName = QStringLiteral("Class I, type BF: recurrent test");
    run.standards = {{QStringLiteral("EN 62353"), QStringLiteral("Medical electrical equipment"), QStringLiteral("2014")}};
    run.started = QDateTime(QDate(2027, 1, 2), QTime(9, 30), QTimeZone::utc());
    run.ended = run.started.addSecs(95);
    run.state = QString::fromLatin1(state);
    run.technician = QStringLiteral("Anna Berger");
    run.station = QStringLiteral("bench-3");
    run.testerType = QStringLiteral("VORN(IN)");
    run.testerSerial = QStringLiteral("SIM00042");
    run.firmware = QStringLiteral("2.10");
    run.leadCalibration = QStringLiteral("120");
    // Half a year before the run of 2 January 2027, so the record has to call the calibration
    // overdue.
    run.testerCalibrationDue = QDate(2026, 6, 30);
    // Differs from the reported type on purpose, so that the tests can see which of the two the
    // record shows.
    run.testerModel = QStringLiteral("VORN 3000");
    // The history keeps a sequence after the tests inside it.
    stored.readings = {readingOf("1/1", 610, "Earth leakage", "312", "passed", 1),
                       readingOf("1/2", 620, "Enclosure leakage", "41", secondOutcome, secondStatus),
                       readingOf("1", 2000, "Recurrent test", "", secondStatus == 1 ? "passed" : secondOutcome, secondStatus)};
    // The numbers agree with those in trendOf: 312 uA now less 162 uA at the reference is +150.
    stored.readings[0].warnings = {QStringLiteral("the leakage current changed by +150 uA from the reference 162 uA")};
    // An inspection after the sequence, its items below it as the history keeps them.
    history::Reading inspection = readingOf("2", 0, "Visual inspection and functional check", "", "passed", 1);
    // An inspection measures nothing, so the limit that readingOf gave it is removed.
    inspection.limits.clear();
    history::Reading cord = readingOf("2/1", 0, "Mains cord and plug", "", "passed", 1);
    cord.cause = QStringLiteral("strain relief replaced");
    history::Reading labels = readingOf("2/2", 0, "Labels and markings", "", "not applicable", 3);
    // The loop goes over pointers because a list of the readings themselves would hold copies, and
    // clearing those would leave the originals unchanged. It has to run before the insertion
    // below, which copies the readings.
    for (history::Reading* item : {&cord, &labels}) item->limits.clear();
    // The inspection precedes its items here, the reverse of the sequence above, which follows its
    // tests.
    stored.readings.insert(stored.readings.end(), {inspection, cord, labels});
    return stored;
}

// The device as registered, under the same id that storedRun puts in its run. Its texts differ
// from each other, so a check for one is not met by another.
history::DeviceRecord device()
{
    history::DeviceRecord record;
    record.id = QStringLiteral("ESU-0042");
    record.serialNumber = QStringLiteral("77-1234");
    record.manufacturer = QStringLiteral("Meditron");
    record.model = QStringLiteral("ESU 300");
    record.type = QStringLiteral("electrosurgical unit");
    record.location = QStringLiteral("OR 2");
    record.owner = QStringLiteral("Surgery");
    record.protectionClass = QStringLiteral("I");
    record.appliedPart = QStringLiteral("BF");
    record.intervalMonths = 12;
    record.notes = QStringLiteral("foot switch replaced");
    return record;
}

// The address holds a line break, and the field table looks for its second line alone, so an
// address cut after the first line would be noticed.
workbench::TestingBody body()
{
    return {QStringLiteral("Klinikum Nord, Medizintechnik"), QStringLiteral("Hafenstrasse 12\n20457 Hamburg"), QString(),
            QStringLiteral("Dr. Jonas Weber")};
}

// The earlier runs of the device, as the trend gives them for the run.
history::TrendRun trendOf(const history::StoredRun& stored)
{
    // Takes the run as it is and adds one remark about a change of tester, which the record has to
    // show in its Tester section.
    history::TrendRun trend{stored.run, false, {QStringLiteral("tested with VORN 3000 SIM00042, the reference with VORN 3000 SIM00007")}, {}};
    for (const history::Reading& reading : stored.readings) {
        // A reading starts without earlier values, and most keep it that way: the test 610 alone
        // has a previous value of 290 and a reference of 162.
        history::TrendReading row{reading, reading.number(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}};
        if (reading.testId == 610) {
            row.previous = 290;
            row.reference = 162;
            row.changeFromReference = 150;
        }
        trend.readings.push_back(row);
    }
    return trend;
}

// The text of an HTML section: from its heading to the next one.
QString sectionOf(const QString& html, const QString& heading)
{
    // Searching for the end of the heading's tag together with its whole text keeps Test from
    // matching Tester. A missing section gives an empty string, so a check for a text in it fails
    // instead of searching elsewhere.
    const qsizetype start = html.indexOf(QStringLiteral(">%1</h3>").arg(heading));
    if (start < 0) return QString();
    const qsizetype end = html.indexOf(QStringLiteral("<h3"), start + 4);
    // The last section has no heading after it; a length of -1 then takes the rest of the
    // document.
    return html.mid(start, end < 0 ? -1 : end - start);
}

// The PDF's text, page by page (pdftotext puts a form feed between pages).
QStringList pdfPages(const QByteArray& pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("record.pdf")));
    // Failures give an empty list here and below. The callers assert that the list is not empty,
    // so a missing tool shows up as a failure and not as a record without text.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    file.close();
    QProcess process;
    // The layout option keeps table columns side by side as they are on the page, and the final
    // dash sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // A form feed also follows the last page, which leaves an empty item after the split. It must
    // go, because the number of items is compared with the page total printed in the footers.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The extracted text has runs of blanks between columns and line breaks where a cell wraps.
// Reducing each run to one blank lets a phrase be found across them.
QString flattened(const QString& text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The source merely labels a failure. An empty section means that the text may stand anywhere in
// the HTML.
struct FieldCase {
    const char* source;
    const char* section;
    const char* shown;
};

// What each source gives and the section of the record it appears in.
constexpr FieldCase kFieldCases[] = {
    {"organisation (velmo settings)", "", "Klinikum Nord, Medizintechnik"},
    {"address (velmo settings)", "", "20457 Hamburg"},
    {"device: id", "Device", "ESU-0042"},
    {"device: serial number", "Device", "77-1234"},
    {"device: manufacturer", "Device", "Meditron"},
    {"device: model", "Device", "ESU 300"},
    {"device: type", "Device", "electrosurgical unit"},
    {"device: location", "Device", "OR 2"},
    {"device: owner", "Device", "Surgery"},
    {"device: applied part", "Device", "BF"},
    {"device: retest interval", "Device", "12 months"},
    {"device: notes", "Device", "foot switch replaced"},
    {"standard with its edition", "Test", "EN 62353:2014"},
    {"technician", "Test", "Anna Berger"},
    {"station", "Test", "bench-3"},
    {"run id", "Test", "6f1c2a9e-0d4b-4c4e-9a51-3be0f0c1d2e3"},
    {"tester record: model (the register's, not the type reported)", "Tester", "VORN 3000"},
    {"tester record: serial number", "Tester", "SIM00042"},
    {"tester record: firmware", "Tester", "2.10"},
    {"tester record: lead calibration", "Tester", "120 mOhm"},
    {"tester record: calibration due, overdue on the test day", "Tester", "2026-06-30, overdue on the day of the test"},
    {"trend: the tester differs from the reference", "Tester", "the reference with VORN 3000 SIM00007"},
    {"reading with its limit", "Measurements", "EN 62353: <= 500 uA"},
    {"trend: previous value", "Measurements", "290"},
    {"trend: reference value", "Measurements", "162"},
    {"trend: change from the reference", "Measurements", "+150"},
    {"stored warning", "Measurements", "warning: the leakage current changed by +150 uA"},
    {"evaluator (velmo settings)", "", "Dr. Jonas Weber"},
    {"inspection: an item", "Visual inspection and functional check", "Mains cord and plug"},
    {"inspection: the operator's remark", "Visual inspection and functional check", "strain relief replaced"},
    {"inspection: an item not applicable", "Visual inspection and functional check", "not applicable"},
    {"inspection: its own verdict, numbered after the tests", "Measurements", "Visual inspection and functional check"},
};

TEST(TestRecordTest, EverySourceAppearsInItsSectionOfTheHtmlAndOnThePdfsFirstPages)
{
    const history::StoredRun stored = storedRun("complete", "passed", 1);
    const history::TrendRun trend = trendOf(stored);
    const RecordReport report(TestRecord::of(stored, device(), &trend, body()));
    const QString html = report.toHtml();
    const QStringList pages = pdfPages(report.toPdf());
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext read no page";
    // The pages are joined, so this loop does not say on which page of the PDF a text stands.
    const QString pdfText = flattened(pages.join(u' '));
    for (const FieldCase& field : kFieldCases) {
        SCOPED_TRACE(field.source);
        const QString shown = QString::fromUtf8(field.shown);
        const QString where = *field.section ? sectionOf(html, QString::fromLatin1(field.section)) : html;
        // The HTML is searched for the escaped form, where <= reads &lt;=, while the PDF holds the
        // plain characters.
        EXPECT_TRUE(where.contains(shown.toHtmlEscaped())) << "not in the HTML's section " << field.section;
        EXPECT_TRUE(pdfText.contains(shown)) << "not in the PDF";
    }
    EXPECT_FALSE(sectionOf(html, QStringLiteral("Tester")).contains(QStringLiteral("VORN(IN)"))) << "the register names the model";
    EXPECT_FALSE(sectionOf(html, QStringLiteral("Measurements")).contains(QStringLiteral("Mains cord"))) << "an item is no test";
    // The two tests take the numbers 1 and 2 and the sequence around them takes none, so the
    // inspection's own verdict is number 3.
    EXPECT_TRUE(sectionOf(html, QStringLiteral("Measurements")).contains(QRegularExpression(QStringLiteral("<tr[^>]*><td>3</td>"))))
        << "the inspection is the third";
    // The sections in the record's order.
    qsizetype last = html.indexOf(QStringLiteral("Klinikum Nord"));
    // Each heading must stand further on than the one before it. A missing heading gives -1 and
    // fails the same comparison.
    for (const char* heading : {"Device", "Test", "Tester", "Visual inspection and functional check", "Measurements", "Evaluation"}) {
        const qsizetype at = html.indexOf(QStringLiteral(">%1</h3>").arg(QString::fromLatin1(heading)));
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    EXPECT_GT(html.indexOf(QStringLiteral("Tested by")), last);
    EXPECT_GT(html.indexOf(QStringLiteral("Evaluated by")), html.indexOf(QStringLiteral("Tested by")));
    // The sequence stored last is shown first, above its tests, which are numbered 1 and 2.
    EXPECT_LT(html.indexOf(QStringLiteral("<b>Recurrent test</b>")), html.indexOf(QStringLiteral("Earth leakage")));
    // Every page's foot names the device and the run beside its number.
    for (qsizetype page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(flattened(pages[page]).contains(QStringLiteral("ESU-0042, run 6f1c2a9e-0d4b-4c4e-9a51-3be0f0c1d2e3")));
        // The total in the foot is compared with the number of pages that were extracted, so a
        // total fixed before the page breaks were known would be caught.
        EXPECT_TRUE(flattened(pages[page]).contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
    }
}

TEST(TestRecordTest, TheLogoIsAPictureInsideTheFileAndDrawsOnTheFirstPage)
{
    QTemporaryDir folder;
    QImage logo(120, 60, QImage::Format_RGB32);
    // A blue that can be found again by its channels: red 31 and blue 168 pass the test for pixels
    // below, black text fails it on blue and white paper on red.
    logo.fill(QColor(0x1f, 0x5f, 0xa8));
    const QString file = folder.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(file));
    workbench::TestingBody withLogo = body();
    withLogo.logo = file;
    const RecordReport report(TestRecord::of(storedRun("complete", "passed", 1), device(), nullptr, withLogo));
    const QString html = report.toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"data:image/png;base64,"))) << "no file beside the HTML";
    // A path would reveal folders of the machine that made the record.
    EXPECT_FALSE(html.contains(file)) << "the path stays out of the record";
    // Copied out of the list, which is a temporary and gone after this statement.
    const QImage first = report.pageImages(60).front();
    int blue = 0;
    // Looks at the top fifth of the page and adds 1 for each pixel that is blue enough and has
    // little red.
    for (int y = 0; y < first.height() / 5; ++y)
        for (int x = 0; x < first.width(); ++x) blue += first.pixelColor(x, y).blue() > 150 && first.pixelColor(x, y).red() < 80;
    EXPECT_GT(blue, 200) << "the logo drew at the top of the first page";
}

TEST(TestRecordTest, ARunWithoutARegisteredDeviceNamesItsIdentificationAndSaysTheDueDateIsNotRecorded)
{
    history::StoredRun stored = storedRun("complete", "passed", 1);
    // Without an id the run belongs to no registered device, and the text typed for it is the one
    // name left. Its angle brackets must come out escaped.
    stored.run.deviceId.clear();
    stored.run.deviceText = QStringLiteral("Infusion pump <ward 4>");
    // A default QDate is null and stands for an unknown due date. The record has to say so in
    // words instead of leaving the line out.
    stored.run.testerCalibrationDue = QDate();
    const QString html = RecordReport(TestRecord::of(stored, std::nullopt, nullptr, body())).toHtml();
    EXPECT_TRUE(sectionOf(html, QStringLiteral("Device")).contains(QStringLiteral("Infusion pump &lt;ward 4&gt;")));
    // The manufacturer comes from the register, so without a registered device its label must be
    // missing too, not stand beside an empty cell.
    EXPECT_FALSE(html.contains(QStringLiteral("Manufacturer")));
    EXPECT_TRUE(sectionOf(html, QStringLiteral("Tester")).contains(QStringLiteral("the tester's calibration due date is not recorded")));
}

// One way for a run to end. The state describes the run, and the outcome with its status describes
// the second test, as storedRun takes them.
struct EvaluationCase {
    const char* name;
    const char* state;
    const char* secondOutcome;
    int secondStatus;
    bool safe;
    // A line the evaluation must hold beside its result; empty for none.
    const char* told;
};

// GoogleTest finds this overload through the type's namespace and prints the name in its messages
// instead of the bytes of the structure.
void PrintTo(const EvaluationCase& evaluation, std::ostream* out)
{
    *out << evaluation.name;
}

// Empty, because the test needs nothing but its parameter.
class EvaluationTest : public testing::TestWithParam<EvaluationCase> {};

TEST_P(EvaluationTest, IsSafeForUseOnlyWhenTheRunIsCompleteAndEveryTestPassed)
{
    const EvaluationCase& evaluation = GetParam();
    const history::StoredRun stored = storedRun(evaluation.state, evaluation.secondOutcome, evaluation.secondStatus);
    const TestRecord record = TestRecord::of(stored, device(), nullptr, body());
    // Comparing two truth values checks both directions: a run wrongly called safe fails as much
    // as one wrongly held back.
    EXPECT_EQ(record.evaluation() == TestRecord::Evaluation::SafeForUse, evaluation.safe);
    const QString section = sectionOf(RecordReport(record).toHtml(), QStringLiteral("Evaluation"));
    // The tag brackets around the words matter, because the plain words are also part of "not safe
    // for use".
    EXPECT_EQ(section.contains(QStringLiteral(">safe for use<")), evaluation.safe) << section.toStdString();
    EXPECT_EQ(section.contains(QStringLiteral("not safe for use: mark the device")), !evaluation.safe);
    EXPECT_EQ(section.contains(QStringLiteral("Risk found")), !evaluation.safe);
    if (*evaluation.told) {
        EXPECT_TRUE(section.contains(QString::fromUtf8(evaluation.told))) << section.toStdString();
    }
}

// The status alone does not decide. Recorded shares 1 with passed yet is not safe, and not
// applicable shares 3 with cannot measure yet is safe. The last two cases passed all they measured
// and are held back by the state of the run.
constexpr EvaluationCase kEvaluationCases[] = {
    {"passed", "complete", "passed", 1, true, ""},
    {"failed", "complete", "failed", 2, false, "failed"},
    {"recorded_without_limit", "complete", "recorded", 1, false, "recorded 1"},
    {"not_run", "complete", "not run", 0, false, "incomplete"},
    {"cannot_measure", "complete", "cannot measure", 3, false, "not measurable by the tester"},
    {"not_applicable_by_the_operator", "complete", "not applicable", 3, true, ""},
    {"aborted", "aborted", "aborted", 4, false, "The procedure was aborted."},
    {"interrupted_after_passes", "interrupted", "passed", 1, false, "The run was interrupted."},
    {"never_ended", "running", "passed", 1, false, "The run did not end."},
};

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores and needs them to be unique.
INSTANTIATE_TEST_SUITE_P(Endings, EvaluationTest, testing::ValuesIn(kEvaluationCases),
                         [](const testing::TestParamInfo<EvaluationCase>& info) { return std::string(info.param.name); });


struct TrendCase {
    const char* name;
    int runs;
};

void PrintTo(const TrendCase& trend, std::ostream* out)
{
    *out << trend.name;
}

class RecordTrendTest : public testing::TestWithParam<TrendCase> {};

// A device with runs of two tests, one a day; the record of the one in the middle (or the only
// one) charts the runs up to it, never a later one.
TEST_P(RecordTrendTest, ChartsEveryMeasuredTestOverTheRunsUpToTheRecordsOwn)
{
    const int runs = GetParam().runs;
    QTemporaryDir folder;
    // The folder is declared before the database, so it is destroyed after it and the file is
    // closed by the time it is deleted.
    history::ResultsDatabase database(history::DatabaseAddress::embedded(folder.filePath(QStringLiteral("history.sqlite3"))));
    database.addDevice(device());
    QStringList ids;
    for (int index = 0; index < runs; ++index) {
        history::StoredRun stored = storedRun("complete", "passed", 1);
        // storedRun returns the same id on each call, so every run gets a fresh one. Moving the
        // start by a day per run gives them a definite order.
        stored.run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        stored.run.started = QDateTime(QDate(2026, 1, 1).addDays(index), QTime(9, 0), QTimeZone::utc());
        stored.run.ended = stored.run.started.addSecs(60);
        // The first test rises by 1 uA per run, from 300 to 329 over thirty runs, which stays
        // below its limit of 500.
        stored.readings[0].value = QString::number(300 + index);
        // Stored the way a run proceeds: begun, then its readings in the history's order, then
        // ended with its state and result.
        database.beginRun(stored.run);
        for (const history::Reading& reading : stored.readings) database.storeReading(stored.run.id, reading);
        database.endRun(stored.run.id, QStringLiteral("complete"), QStringLiteral("passed"), stored.run.ended);
        ids.append(stored.run.id);
    }
    // The position of the run in the middle, counted from 1: 1 run gives 1, 2 give 1 and 30 give
    // 15. The ids count from 0, hence the 1 taken off below.
    const int shown = (runs + 1) / 2;
    const std::optional<TestRecord> record = workbench::RecordSource::stored(database, ids[shown - 1], body());
    ASSERT_TRUE(record);
    QStringList titles;
    for (const workbench::charts::TrendSeries& series : record->trend) titles.append(series.title);
    // The inspection and its items have no series either, although they are stored beside the
    // tests. The titles are collected to name the surplus one when this fails.
    ASSERT_EQ(record->trend.size(), 2u) << "the two tests, not the sequence: " << titles.join(u'|').toStdString();
    for (const workbench::charts::TrendSeries& series : record->trend) {
        SCOPED_TRACE(series.title.toStdString());
        // With thirty runs this means 15 points, so the 15 runs after the record's own must be
        // missing.
        EXPECT_EQ(series.points.size(), static_cast<std::size_t>(shown));
        // An assert, because the next line reads through the optional.
        ASSERT_TRUE(series.reference) << "the first complete run";
        EXPECT_EQ(series.reference->runId, ids[0]);
        EXPECT_FALSE(series.limits.empty());
    }
    const RecordReport report(*record);
    const QString html = report.toHtml();
    EXPECT_EQ(html.count(QStringLiteral("<svg")), 2);
    // The charts come after the signatures, as an annex to the record.
    EXPECT_GT(html.indexOf(QStringLiteral(">Trend</h3>")), html.indexOf(QStringLiteral("Evaluated by")));
    const workbench::RunReport::Pages pages = report.pages();
    // For the PDF the charts travel beside the text as figures, one per series, where the HTML
    // holds them as svg elements.
    ASSERT_EQ(pages.figures.size(), 2u);
    EXPECT_FALSE(pages.html.contains(QStringLiteral("<svg"))) << "the PDF draws the charts, its text holds none";
    const QStringList text = pdfPages(report.toPdf());
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.last().contains(QStringLiteral("Trend"))) << "the last page";
    // Both markers have the same number, so one arg() fills them both: the last page's number
    // equals the total.
    EXPECT_TRUE(flattened(text.last()).contains(QStringLiteral("Page %1 of %1").arg(text.size())));
    const std::vector<QImage> images = report.pageImages(60);
    ASSERT_FALSE(images.empty());
    const QImage& charts = images.back();
    int inked = 0;
    // The top and bottom fifths are left out, so a heading or the page's foot cannot pass for a
    // chart.
    for (int y = charts.height() / 5; y < charts.height() * 4 / 5; ++y)
        for (int x = 0; x < charts.width(); ++x) inked += qGray(charts.pixel(x, y)) < 235;
    // A thousandth of the page's pixels must be darker than the near-white grey of 235. At 60 dpi
    // an A4 page has about 348,000 pixels, so roughly 350 are needed.
    EXPECT_GT(inked, charts.width() * charts.height() / 1000) << "the charts drew";
}

// One run is the smallest chart, a single point that is its own reference. Two runs put the record
// on the earlier one, and thirty leave many on both sides of it.
constexpr TrendCase kTrendCases[] = {{"one_run", 1}, {"two_runs", 2}, {"thirty_runs", 30}};

INSTANTIATE_TEST_SUITE_P(Runs, RecordTrendTest, testing::ValuesIn(kTrendCases),
                         [](const testing::TestParamInfo<TrendCase>& info) { return std::string(info.param.name); });

} // namespace
