// The run's report, its JUnit file and its summary, from result rows: what each shows for every
// outcome, the pages of the PDF, and the pictures of the pages (saved for a person to look at).
#include "VelmoRun.h"

#include "workbench/run/JUnitReport.h"
#include "workbench/run/RunRecord.h"
#include "workbench/run/ProgressPrinter.h"
#include "workbench/run/ReportPrinter.h"
#include "workbench/run/RunReport.h"
#include "workbench/run/RunSummary.h"
#include "workbench/services/language/LanguageCatalog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using workbench::Outcome;

using workbench::ResultRow;
using workbench::RunSummary;

// Builds one result row from literals. A number of 0 marks a sequence and leaves its limits empty;
// a positive number makes a test. The numeric reading, the bounds, the standards and the causes
// are not filled in here, so a test that depends on them sets them on the returned row.
ResultRow row(int number, const char* name, const char* value, const char* unit, Outcome outcome, int depth = 0)
{
    ResultRow made;
    made.number = number;
    made.depth = depth;
    made.name = QString::fromUtf8(name);
    made.value = QString::fromUtf8(value);
    made.unit = QString::fromUtf8(unit);
    // The same limit text goes on every numbered row, whatever its unit, even a row in V. It is
    // text for display; the outcome is the caller's argument and is not worked out from it.
    if (number > 0) made.limits = {QStringLiteral("EN 62353: <= 0.5 mA")};
    made.sequence = number == 0;
    made.outcome = outcome;
    return made;
}

// Seven rows in report order: the sequence at index 2 stands at depth 0 and its two tests follow
// it at depth 1, then depth 0 resumes. The JUnit test reaches rows by index and derives its
// elements from the depths, so a row added or moved here changes what it expects. The name with
// angle brackets, an ampersand and quotes is there for the escaping checks.
std::vector<ResultRow> everyOutcome()
{
    return {row(1, "Earth leakage - normal condition", "0.312", "mA", Outcome::Passed),
            row(2, "Earth leakage - reversed mains", "0.624", "mA", Outcome::Failed),
            row(0, "Leakage currents", "", "", Outcome::NotRun),
            row(3, "Patient leakage - normal condition", "", "", Outcome::NotApplicable, 1),
            row(4, "Enclosure leakage <open earth> & \"more\"", "", "", Outcome::Skipped, 1),
            row(5, "Insulation - 500 V", "", "", Outcome::Aborted),
            row(6, "Mains voltage", "", "", Outcome::NotRun)};
}

// Fixed run data with a device name that needs escaping in HTML and XML. The start is in UTC, so a
// check on a local time has to convert it first. The calibration is a bare number; the reports are
// expected to add the unit, as in 120 mOhm.
workbench::RunInfo info()
{
    workbench::RunInfo made;
    made.procedure = QStringLiteral("Class I equipment, type BF");
    made.device.identification = QStringLiteral("Pump <7>");
    made.standards = {QStringLiteral("EN 62353")};
    made.operatorMode = QStringLiteral("auto");
    made.started = QDateTime(QDate(2026, 12, 18), QTime(21, 4, 5), Qt::UTC);
    made.testerType = QStringLiteral("VORN(IN)");
    made.serialNumber = QStringLiteral("SIM00042");
    made.firmware = QStringLiteral("2.10");
    made.calibration = QStringLiteral("120");
    return made;
}

// One line of the table: the outcomes of the tests, an optional sequence around them, how the run
// ended, and the result and text expected from these.
struct OverallCase {
    const char* name;
    std::vector<Outcome> tests;
    // The outcome of a sequence around them; NotRun with `sequence` false: none.
    bool sequence;
    // Read only when a sequence is asked for; the other cases carry NotRun as a filler.
    Outcome sequenceOutcome;
    bool aborted;
    bool interrupted;
    RunSummary::Overall overall;
    const char* text;
};

// Every element with a verdict counts, sequences included; nothing unjudged is passed; an
// incomplete run is aborted or interrupted, never passed or failed.
TEST(RunSummaryTest, TheOverallResultCountsEveryVerdict)
{
    using Overall = RunSummary::Overall;
    // The neighbouring cases mark the borders. Passed with NotRun is incomplete, as 1 of 2 lacks a
    // verdict, but NotRun with CannotMeasure is nothing measured, as no test has one. Not
    // applicable and skipped tests do not stand in the way of a pass. In the aborted case with
    // Failed, Aborted and NotRun, one test of three has a verdict and that one failed, which gives
    // "aborted after 1 of 3 tests, with 1 failed".
    const OverallCase cases[] = {
        {"all passed", {Outcome::Passed, Outcome::Passed}, false, Outcome::NotRun, false, false, Overall::Passed, "passed"},
        {"left out by the operator", {Outcome::Passed, Outcome::NotApplicable, Outcome::Skipped}, false, Outcome::NotRun, false,
         false, Overall::Passed, "passed"},
        {"a test failed", {Outcome::Passed, Outcome::Failed}, false, Outcome::NotRun, false, false, Overall::Failed, "failed"},
        {"a sequence failed its own limit", {Outcome::Passed, Outcome::Passed}, true, Outcome::Failed, false, false,
         Overall::Failed, "failed"},
        {"a test not run", {Outcome::Passed, Outcome::NotRun}, false, Outcome::NotRun, false, false, Overall::Incomplete,
         "incomplete: 1 of 2 tests without a verdict"},
        {"a reading not judged", {Outcome::Passed, Outcome::NotJudged}, false, Outcome::NotRun, false, false,
         Overall::Incomplete, "incomplete: 1 of 2 tests without a verdict"},
        {"the tester cannot measure any", {Outcome::CannotMeasure, Outcome::CannotMeasure}, false, Outcome::NotRun, false,
         false, Overall::NothingMeasured, "nothing measured: the tester cannot measure any of the tests"},
        {"none ran", {Outcome::NotRun, Outcome::CannotMeasure}, false, Outcome::NotRun, false, false,
         Overall::NothingMeasured, "nothing measured: no test gave a reading"},
        {"all marked not applicable", {Outcome::NotApplicable}, false, Outcome::NotRun, false, false,
         Overall::NothingMeasured, "nothing measured: no test gave a reading"},
        {"recorded only", {Outcome::Recorded, Outcome::Recorded}, true, Outcome::Recorded, false, false, Overall::Recorded,
         "recorded, not judged against any standard"},
        {"passed and recorded", {Outcome::Passed, Outcome::Recorded}, false, Outcome::NotRun, false, false, Overall::Passed,
         "passed"},
        {"aborted after a failure", {Outcome::Failed, Outcome::Aborted, Outcome::NotRun}, false, Outcome::NotRun, true, false,
         Overall::Aborted, "aborted after 1 of 3 tests, with 1 failed"},
        {"aborted", {Outcome::Passed, Outcome::Aborted}, false, Outcome::NotRun, true, false, Overall::Aborted,
         "aborted after 1 of 2 tests"},
        {"interrupted", {Outcome::Passed, Outcome::Passed, Outcome::NotRun}, false, Outcome::NotRun, false, true,
         Overall::Interrupted, "interrupted after 2 of 3 tests"},
    };
    for (const OverallCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResultRow> rows;
        // The sequence row goes in before its tests, at depth 0, and the tests then take depth 1,
        // the same layout that everyOutcome uses.
        if (c.sequence) rows.push_back(row(0, "sequence", "", "", c.sequenceOutcome));
        // Counting starts at 1 through the increment before use, because row() would turn a test
        // numbered 0 into a sequence. Each test also gets the value 1 V, even one that did not
        // run, so the expected results follow from the outcomes and not from the value text.
        int number = 0;
        for (const Outcome outcome : c.tests)
            rows.push_back(row(++number, "test", "1", "V", outcome, c.sequence ? 1 : 0));
        RunSummary summary = RunSummary::of(rows);
        // RunSummary::of sees the rows alone, so how the run ended is set afterwards. The overall
        // result has to take these flags into account when it is asked for: an aborted run with a
        // failed test is expected as aborted, not failed.
        summary.aborted = c.aborted;
        summary.interrupted = c.interrupted;
        // The sequence row must not raise the number of tests: the case of a sequence that failed
        // its own limit has three rows, counted as two tests and one sequence.
        EXPECT_EQ(summary.tests(), static_cast<int>(c.tests.size()));
        EXPECT_EQ(summary.sequences(), c.sequence ? 1 : 0);
        EXPECT_EQ(summary.overall(), c.overall);
        EXPECT_EQ(summary.overallText().toStdString(), c.text);
        // A run that was recorded without being judged also succeeds; the incomplete, aborted,
        // interrupted and unmeasured ones do not, even when no test failed.
        EXPECT_EQ(summary.succeeded(), c.overall == Overall::Passed || c.overall == Overall::Recorded);
    }
    // Below a minute the text has one decimal, so 12.44 becomes 12.4. 185 seconds are 3 times 60
    // plus 5, and the seconds are padded to two digits.
    EXPECT_EQ(RunSummary::durationText(12.44), u"12.4 s");
    EXPECT_EQ(RunSummary::durationText(185), u"3 min 05 s");
}

TEST(RunSummaryTest, CountsTestsAndSequencesApart)
{
    // The sequence fails although both tests inside it pass, so a count that mixed the two kinds
    // would show in the text below.
    const RunSummary summary = RunSummary::of({row(0, "earth", "73", "", Outcome::Failed), row(1, "a", "73", "mOhm", Outcome::Passed, 1),
                                               row(2, "b", "30", "mOhm", Outcome::Passed, 1),
                                               row(3, "c", "", "", Outcome::CannotMeasure), row(4, "d", "", "", Outcome::NotRun)});
    // Passed and failed are written even when they are 0, while outcomes that do not occur, such
    // as skipped, are left out of the text.
    EXPECT_EQ(summary.countsText(),
              u"tests (4): passed 2, failed 0, not measurable by the tester 1, not run 1; sequences (1): passed 0, failed 1");
    // The one failure is the sequence's own, so failures cover sequences too. The measured count
    // is 2, for the tests a and b: the sequence is left out of it although it carries a value.
    EXPECT_EQ(summary.failures(), 1);
    EXPECT_EQ(summary.measured, 2);
}

TEST(ResultRowTest, AResultWithoutAPassSaysWhyAndOneWithoutALimitThatItWasNotJudged)
{
    struct Case {
        Outcome outcome;
        std::vector<workbench::Cause> causes;
        const char* text;
    };
    // Causes are appended after the outcome's words and joined with a semicolon, as the NotJudged
    // case with two causes shows. A pass drops its cause. The result code beside a cause does not
    // reach the text: a cause with S_OK is shown just like one with E_FAIL.
    const Case cases[] = {
        {Outcome::Passed, {{S_OK, "ignored for a pass"}}, "passed"},
        {Outcome::Recorded, {}, "recorded, no limit in VDE 0701-0702, EN 62353"},
        {Outcome::NotRun, {{E_FAIL, "the tester did not answer \"GRES,610,1\" after 3 transmissions"}},
         "not run: the tester did not answer \"GRES,610,1\" after 3 transmissions"},
        {Outcome::NotJudged, {{E_FAIL, "the reading is in V, the limit in uA: not judged"}, {S_OK, "second"}},
         "not judged: the reading is in V, the limit in uA: not judged; second"},
        {Outcome::CannotMeasure, {}, "not applicable: the tester cannot measure it"},
        {Outcome::Aborted, {{S_OK, "stopped by the operator"}}, "aborted: stopped by the operator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResultRow made = row(1, "a", "", "", c.outcome);
        // row() leaves the standards empty, and the recorded case has to name both, joined by a
        // comma. The other cases carry them as well, to show that their texts do not mention them.
        made.standards = {QStringLiteral("VDE 0701-0702"), QStringLiteral("EN 62353")};
        made.causes = c.causes;
        EXPECT_EQ(made.statusText().toStdString(), c.text);
    }
    // Its single test passed, so the interrupted flag alone is what makes succeeded() false.
    RunSummary interrupted = RunSummary::of({row(1, "a", "1", "V", Outcome::Passed)});
    interrupted.interrupted = true;
    EXPECT_FALSE(interrupted.succeeded());
    EXPECT_EQ(RunSummary::durationText(12.44), u"12.4 s");
    EXPECT_EQ(RunSummary::durationText(185), u"3 min 05 s");
    // German writes a decimal comma.
    const workbench::LanguageCatalog german =
        workbench::LanguageCatalog::fromFolder(QStringLiteral(VELMO_EXAMPLES_DIR "/lang"), QStringLiteral("de"));
    // Whole seconds and tenths go in as separate arguments, so the catalogue's text decides what
    // stands between them: 12 and 4 become 12,4 although the text passed in has a point.
    EXPECT_EQ(german.text(QStringLiteral("Velmo"), QStringLiteral("30095::%%1.%%2 s"), {"12", "4"}), u"12,4 s");
}

TEST(ResultRowTest, ValuesAreShownWithoutTrailingZeros)
{
    struct Case {
        double value;
        const char* text;
    };
    // Rounding comes before the zeros are cut: 199.99995 rounds up to 200, and 1e-5 rounds to 0
    // instead of appearing with an exponent. Zeros before the decimal point must stay, so 250 does
    // not shrink to 25.
    constexpr Case cases[] = {{0.312, "0.312"}, {250.0, "250"}, {0.1, "0.1"}, {1e-5, "0"}, {-2.5, "-2.5"}, {199.99995, "200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ResultRow::valueText(c.value).toStdString(), c.text);
    }
}

TEST(ProgressPrinterTest, ColoursTheStatusWordOnlyWhenAsked)
{
    const ResultRow failed = row(2, "Earth leakage - reversed mains", "0.624", "mA", Outcome::Failed);
    QString plain;
    QTextStream plainStream(&plain);
    // The second argument is the total shown in the counter and the third switches colour on. The
    // checks read the lines that line() returns, not the text in the stream.
    const workbench::ProgressPrinter piped(plainStream, 12, false);
    // The number is padded to the width of the total, so 2 of 12 takes as much room as 10 of 12
    // and the columns stay aligned.
    EXPECT_EQ(piped.line(failed).left(7), u"[ 2/12]");
    EXPECT_TRUE(piped.line(failed).endsWith(QStringLiteral("EN 62353: <= 0.5 mA        failed")));
    // An escape byte in piped output would end up as litter in a file or in the next program's
    // input.
    EXPECT_FALSE(piped.line(failed).contains(u'\033'));

    const workbench::ProgressPrinter terminal(plainStream, 12, true);
    // The codes are the usual terminal ones: 1;31 is bold red, 32 is green and 0 resets. The reset
    // has to follow the word directly, or the colour would run on into the following output.
    EXPECT_TRUE(terminal.line(failed).endsWith(QStringLiteral("\033[1;31mfailed\033[0m")));
    EXPECT_TRUE(terminal.line(row(1, "a", "1", "V", Outcome::Passed)).endsWith(QStringLiteral("\033[32mpassed\033[0m")));
}

TEST(RunReportTest, HtmlShowsTheHeaderEveryStatusInItsColourAndEscapesTexts)
{
    const std::vector<ResultRow> rows = everyOutcome();
    const workbench::RunReport report(info(), rows, RunSummary::of(rows), workbench::ReportDocument());
    const QString html = report.toHtml();
    // The parts cover more than copying. The device and test names must come out escaped, the mode
    // auto is spelled out as unattended, and the calibration gains its unit. Two rows have the
    // outcome NotRun, but one is the sequence, so the notice counts 1 test.
    for (const char* part : {"Class I equipment, type BF", "Pump &lt;7&gt;", "2026-12-18", "unattended (auto)", "EN 62353",
                             "SIM00042", "2.10", "120 mOhm", "0.624", "Enclosure leakage &lt;open earth&gt; &amp; &quot;more&quot;",
                             "1 test(s) were not run"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
    // Colour and word are looked for as one piece of markup, so a right word in a cell of another
    // status's colour fails. Both come from the report's own functions, so a changed palette needs
    // no change here.
    for (const Outcome outcome : {Outcome::Passed, Outcome::Failed, Outcome::NotApplicable, Outcome::Skipped,
                                  Outcome::Aborted, Outcome::NotRun})
        EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"%1\" class=\"status\">%2<")
                                      .arg(workbench::RunReport::statusColour(outcome), workbench::outcomeWord(outcome))))
            << workbench::outcomeName(outcome).toStdString();
    // With no src and no href the HTML refers to no picture, style sheet or page outside itself
    // and can be passed on as a single file.
    EXPECT_FALSE(html.contains(QStringLiteral("src=")));
    EXPECT_FALSE(html.contains(QStringLiteral("href=")));
}

TEST(RunReportTest, PdfPagesMatchThePicturesOfThePages)
{
    std::vector<ResultRow> rows;
    // Every seventh row fails: 7, 14 and so on up to 77, which makes 11 failures among 80 rows.
    for (int number = 1; number <= 80; ++number)
        rows.push_back(row(number, "Earth leakage - normal condition", "0.312", "mA", number % 7 ? Outcome::Passed : Outcome::Failed));
    const workbench::RunReport report(info(), rows, RunSummary::of(rows), workbench::ReportDocument());
    const QByteArray pdf = report.toPdf();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const std::vector<QImage> pages = report.pageImages(96);
    ASSERT_GE(pages.size(), 2u) << "80 rows take more than one A4 page";
    // Counts the page objects in the raw PDF. The newline or blank after the word matters: without
    // it the search would also hit /Type /Pages, the node that holds the page tree.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), static_cast<qsizetype>(pages.size()));
    // A4 at 96 dpi.
    EXPECT_EQ(pages[0].size(), QSize(794, 1123));
    // A fixed folder below the system's temporary one, not a QTemporaryDir, which would delete the
    // pictures at the end of the test before a person could open them. File names count from 1,
    // like the pages.
    const QString folder = QDir::temp().filePath(QStringLiteral("velmo-run-report"));
    QDir().mkpath(folder);
    for (std::size_t index = 0; index < pages.size(); ++index)
        EXPECT_TRUE(pages[index].save(QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index + 1))));
}

// The printer draws on its own thread what the report draws itself: the PDF of the last report
// given to print, never that of a warm-up, and nothing more once it was taken.
TEST(RunReportTest, ThePrinterAnswersThePdfOfTheLastReportGivenAndNeverAWarmUp)
{
    std::vector<ResultRow> many;
    for (int number = 1; number <= 80; ++number)
        many.push_back(row(number, "Earth leakage - normal condition", "0.312", "mA", Outcome::Passed));
    const std::vector<ResultRow> few = everyOutcome();
    const workbench::RunReport large(info(), many, RunSummary::of(many), workbench::ReportDocument());
    const workbench::RunReport small(info(), few, RunSummary::of(few), workbench::ReportDocument());
    // The number of pages is how this test tells the two reports apart, hence the asserts that the
    // small one fills exactly one page and the large one at least two.
    const auto pageCount = [](const QByteArray& pdf) { return pdf.count("/Type /Page\n") + pdf.count("/Type /Page "); };
    const qsizetype largePages = pageCount(large.toPdf());
    ASSERT_EQ(pageCount(small.toPdf()), 1);
    ASSERT_GE(largePages, 2);

    workbench::ReportPrinter printer;
    EXPECT_FALSE(printer.warmedUp());
    // warmedUp() is checked straight after the call, so it has to turn true when warmUp() is
    // called, without a wait for the drawing.
    printer.warmUp(small.pages());
    EXPECT_TRUE(printer.warmedUp());
    printer.print(small.pages());
    printer.print(large.pages());
    // A warm-up that comes after the last print must not take the place of its result. Its report
    // is the small one, so a mix-up would show as a single page.
    printer.warmUp(small.pages());
    const QByteArray printed = printer.take(60000);
    ASSERT_TRUE(printed.startsWith("%PDF"));
    EXPECT_EQ(pageCount(printed), largePages);
    // The end marker shows that the PDF was handed over complete. A line break may follow it in
    // the file, so the bytes are trimmed first.
    EXPECT_TRUE(printed.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(printer.take(500).isEmpty()) << "taken twice";

    // Drawings still waiting when the printer goes are dropped, not awaited.
    workbench::ReportPrinter leaving;
    leaving.warmUp(large.pages());
    // The test ends right after the loop, so the destructor runs while drawings are likely to be
    // waiting still.
    for (int i = 0; i < 20; ++i) leaving.print(large.pages());
}

// The JUnit file as a CI server reads it: valid against the JUnit schema, one suite naming the
// procedure and the device with the run's properties, one case per test and sequence, a failure
// naming only the standard whose limit was exceeded, and a failed expectation of the operator's
// script a failure of its element's case.
TEST(JUnitReportTest, OneCasePerTestWithFailuresSkipsAndErrors)
{
    workbench::RunRecord record;
    record.info = info();
    record.info.procedureFile = QStringLiteral("/srv/procedures/class1.xml");
    record.rows = everyOutcome();
    // 0.624 mA fails the 0.5 mA of EN 62353 only.
    ResultRow& failed = record.rows[1];
    // row() set the value as text; here the number is added that the bounds are compared with.
    failed.reading = 0.624;
    failed.limits = {QStringLiteral("EN 62353: <= 0.5 mA"), QStringLiteral("VDE 0701-0702: <= 1 mA")};
    // The bounds repeat the limit texts as numbers, without a lower one. 0.624 is above 0.5 but
    // below 1.0, so the message below must leave out VDE 0701-0702.
    failed.bounds = {{QStringLiteral("EN 62353"), std::nullopt, 0.5, QStringLiteral("mA")},
                     {QStringLiteral("VDE 0701-0702"), std::nullopt, 1.0, QStringLiteral("mA")}};
    record.rows[0].seconds = 0.25;
    // One element for each row at depth 0, which are the rows 0, 1, 2, 5 and 6, at first spanning
    // a single row.
    for (std::size_t index = 0; index < record.rows.size(); ++index)
        if (record.rows[index].depth == 0) record.elements.push_back({index, 1});
    // Element 2 is the sequence: it spans its own row and its two tests, the rows 2 to 4.
    record.elements[2].rowCount = 3;
    // The test concerned passed, so its case can get a failure from this expectation alone.
    record.expectations.push_back({0, QStringLiteral("operator script line 2: expected failed, the element is passed")});
    // The summary is taken once the rows are final. Its seconds are set by hand and are not the
    // sum of the rows' times: the suite shows 1.500 while the one timed case shows 0.250.
    record.summary = RunSummary::of(record.rows);
    record.summary.seconds = 1.5;
    const QByteArray bytes = workbench::JUnitReport::toXml(record);
    QXmlStreamReader xml(bytes);
    QStringList seen;
    QStringList properties;
    while (!xml.atEnd()) {
        // Skipping the other tokens leaves the start tags in document order, so the list also
        // checks that a failure, error or skip directly follows its own case.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const auto value = [&](const char* name) { return attributes.value(QLatin1String(name)).toString(); };
        if (xml.name() == u"testsuite") {
            seen << QStringLiteral("suite %1 %2 %3 %4 %5")
                        .arg(value("tests"), value("failures"), value("skipped"), value("errors"), value("time"));
            EXPECT_EQ(value("name"), u"Class I equipment, type BF (Pump <7>)");
            // The file holds local time without an offset, so the UTC start is converted for the
            // comparison and the test holds in other time zones.
            EXPECT_EQ(value("timestamp"), record.info.started.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            EXPECT_FALSE(value("hostname").isEmpty());
        } else if (xml.name() == u"property") {
            properties << value("name") + QStringLiteral(": ") + value("value");
        } else if (xml.name() == u"testcase") {
            seen << QStringLiteral("case %1 %2").arg(value("name"), value("time"));
        } else if (xml.name() != u"testsuites" && xml.name() != u"system-out" && xml.name() != u"properties") {
            // What remains are the failure, error and skipped elements, kept with their messages.
            // An element of an unexpected kind would land here too and break the comparison.
            seen << xml.name().toString() + u' ' + value("message");
        }
    }
    // The reader also reports its end after a parse error, so without this check a broken file
    // would look like a short list.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The sequence is a case of its own.
    EXPECT_EQ(seen, QStringList({"suite 7 2 2 3 1.500",
                                 "case 1 Earth leakage - normal condition 0.250",
                                 "failure operator script line 2: expected failed, the element is passed",
                                 "case 2 Earth leakage - reversed mains 0.000",
                                 "failure failed: value 0.624 mA, outside EN 62353: <= 0.5 mA",
                                 "case Leakage currents 0.000",
                                 "error not run",
                                 "case Leakage currents / 3 Patient leakage - normal condition 0.000",
                                 "skipped not applicable",
                                 "case Leakage currents / 4 Enclosure leakage <open earth> & \"more\" 0.000",
                                 "skipped skipped",
                                 "case 5 Insulation - 500 V 0.000",
                                 "error aborted",
                                 "case 6 Mains voltage 0.000",
                                 "error not run"}))
        << seen.join(u'\n').toStdString();
    // This list is ordered as well, so moving a property in the writer means moving it here.
    EXPECT_EQ(properties, QStringList({"device: Pump <7>", "tester type: VORN(IN)", "serial number: SIM00042", "firmware: 2.10",
                                       "lead calibration: 120 mOhm", "standards: EN 62353", "operator: auto",
                                       "procedure file: /srv/procedures/class1.xml"}));

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("junit.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes; the schema check opens the file by its name and could
    // otherwise read an incomplete one.
    file.close();
    EXPECT_EQ(VelmoRunTest::lintedAgainstTheJUnitSchema(file.fileName()), QString());
}

} // namespace
