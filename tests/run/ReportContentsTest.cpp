// The report's details as the run goes: a top-level element's tables are printed once it said it is
// done and again once its performance ended if its results changed since, and the details so far
// are made anew only when the second print differs from the first.
#include "StubTestElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "workbench/run/ReportContents.h"
#include "workbench/run/RunRecord.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using workbench::ReportContents;
using workbench::RunRecord;
using workbench::RunStep;

// Prints one table headed by `words`, which the test changes between the prints.
class WordsElement : public StubTestElement<WordsElement> {
public:
    QString words;
    int prints = 0;

    HRESULT STDMETHODCALLTYPE PrintReport(IReport* report, ITestSetup*) override
    {
        ++prints;
        const Bstr columns(u"<5000;");
        const Bstr header((QStringLiteral("{\\b ") + words + QStringLiteral("};")).toStdU16String());
        const Bstr rows(u"");
        BSTR texts[] = {columns.get(), header.get(), rows.get()};
        return report->AddTable(&texts[0], &texts[1], &texts[2], 0, 0, 0);
    }

protected:
    ~WordsElement() override = default;
};

// The details as far as they are known: the tables of the first elements that have theirs.
QString detailsSoFar(const ReportContents& contents)
{
    QString details;
    for (std::size_t index = 0; index < contents.contiguous(); ++index) details += contents.tablesOfElement(index);
    return details;
}

struct DetailsCase {
    const char* name;
    const char* atDone;
    const char* atFinished;
    // Whether the run says the element's results changed after it was done.
    bool changed;
    bool madeAnew;
};

void PrintTo(const DetailsCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr DetailsCase kDetailsCases[] = {
    {"UnchangedResultsAreNotPrintedAgain", "earth 153 mOhm", "earth 153 mOhm", false, false},
    {"ChangedResultsWithTheSameTablesKeepTheDetails", "earth 153 mOhm", "earth 153 mOhm", true, false},
    {"TablesChangedAfterDoneAreMadeAnew", "earth 153 mOhm", "earth aborted", true, true},
};

class ReportContentsTest : public testing::TestWithParam<DetailsCase> {};

TEST_P(ReportContentsTest, TheDetailsSoFarHoldTheTablesAsTheyStandWhenThePerformanceEnded)
{
    const DetailsCase& c = GetParam();
    const ComPtr<WordsElement> first = make<WordsElement>();
    const ComPtr<WordsElement> second = make<WordsElement>();
    ReportContents contents({ComPtr<ITestElement>(first.get()), ComPtr<ITestElement>(second.get())}, nullptr);

    RunRecord record;
    for (const WordsElement* element : {first.get(), second.get()}) {
        workbench::ResultRow row;
        row.number = static_cast<int>(record.rows.size()) + 1;
        row.name = QStringLiteral("Protective earth");
        record.elements.push_back({record.rows.size(), 1});
        record.rows.push_back(row);
        record.rowElements.push_back(element);
    }
    const QString before = detailsSoFar(contents);

    first->words = QString::fromLatin1(c.atDone);
    contents.elementDone(record, {RunStep::Kind::Done, 0, first.get(), true, S_OK});
    EXPECT_TRUE(detailsSoFar(contents).contains(QString::fromLatin1(c.atDone))) << "laid out while the element ends";
    const QString atDone = detailsSoFar(contents);

    first->words = QString::fromLatin1(c.atFinished);
    contents.elementDone(record, {RunStep::Kind::Finished, 0, first.get(), c.changed, S_OK});
    EXPECT_EQ(first->prints, c.changed ? 2 : 1) << "printed again only when its results changed";
    EXPECT_EQ(contents.revision(), c.madeAnew ? 1 : 0);
    EXPECT_TRUE(detailsSoFar(contents).contains(QString::fromLatin1(c.atFinished)));
    if (c.madeAnew) {
        EXPECT_FALSE(detailsSoFar(contents).contains(QString::fromLatin1(c.atDone)));
    } else {
        EXPECT_EQ(detailsSoFar(contents), atDone);
    }
    EXPECT_TRUE(detailsSoFar(contents).startsWith(before));

    // A test inside the second element that is done prints nothing of it; the end prints it.
    second->words = QStringLiteral("insulation 250 MOhm");
    const ComPtr<WordsElement> inside = make<WordsElement>();
    contents.elementDone(record, {RunStep::Kind::Done, 1, inside.get(), true, S_OK});
    EXPECT_EQ(second->prints, 0);
    EXPECT_EQ(inside->prints, 0);
    contents.ended(record);
    ASSERT_NE(contents.report(), nullptr);
    EXPECT_EQ(second->prints, 1);
    EXPECT_TRUE(detailsSoFar(contents).contains(second->words));
    const QString html = contents.report()->toHtml();
    EXPECT_TRUE(html.contains(QString::fromLatin1(c.atFinished)));
    if (c.madeAnew) {
        EXPECT_FALSE(html.contains(QString::fromLatin1(c.atDone)));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ReportContentsTest, testing::ValuesIn(kDetailsCases),
                         [](const testing::TestParamInfo<DetailsCase>& info) { return std::string(info.param.name); });

// The record made when the last element is done, for a report drawn while it ends its session,
// is the one the run's end makes only if nothing changed since: the report drawn ahead is used
// only when it equals the end's.
struct AheadCase {
    const char* name;
    // The last element's tables when its performance ended, and whether its results changed.
    const char* atFinished;
    bool changed;
    const char* state;
    bool sameAsAhead;
};

void PrintTo(const AheadCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr AheadCase kAheadCases[] = {
    {"CompleteAsItStood", "insulation 250 MOhm", false, "complete", true},
    {"ResultsChangedWhenThePerformanceEnded", "insulation aborted", true, "complete", false},
    {"AbortedWhileTheSessionEnded", "insulation 250 MOhm", false, "aborted", false},
    {"InterruptedWhileTheSessionEnded", "insulation 250 MOhm", false, "interrupted", false},
};

class RecordAheadTest : public testing::TestWithParam<AheadCase> {};

TEST_P(RecordAheadTest, EqualsTheEndsRecordOnlyWhenNothingChangedAfterTheLastElementWasDone)
{
    const AheadCase& c = GetParam();
    const ComPtr<WordsElement> first = make<WordsElement>();
    const ComPtr<WordsElement> last = make<WordsElement>();
    ReportContents contents({ComPtr<ITestElement>(first.get()), ComPtr<ITestElement>(last.get())}, nullptr);
    RunRecord record;
    for (const WordsElement* element : {first.get(), last.get()}) {
        workbench::ResultRow row;
        row.number = static_cast<int>(record.rows.size()) + 1;
        row.name = QStringLiteral("Protective earth");
        row.outcome = workbench::Outcome::Passed;
        record.elements.push_back({record.rows.size(), 1});
        record.rows.push_back(row);
        record.rowElements.push_back(element);
    }
    record.info.id = QStringLiteral("run-1");
    first->words = QStringLiteral("earth 153 mOhm");
    contents.elementDone(record, {RunStep::Kind::Done, 0, first.get(), true, S_OK});
    contents.elementDone(record, {RunStep::Kind::Finished, 0, first.get(), false, S_OK});
    last->words = QStringLiteral("insulation 250 MOhm");
    contents.elementDone(record, {RunStep::Kind::Done, 1, last.get(), true, S_OK});

    const workbench::RunReport::Pages ahead = contents.recordIfCompleteNow(record).pages();
    EXPECT_TRUE(ahead.details.contains(QStringLiteral("insulation 250 MOhm")));
    EXPECT_FALSE(ahead.html.contains(QStringLiteral("not safe for use"))) << "the run as complete";

    last->words = QString::fromLatin1(c.atFinished);
    contents.elementDone(record, {RunStep::Kind::Finished, 1, last.get(), c.changed, S_OK});
    record.info.state = QString::fromLatin1(c.state);
    record.summary = workbench::RunSummary::of(record.rows);
    record.summary.aborted = record.info.state == u"aborted";
    record.summary.interrupted = record.info.state == u"interrupted";
    record.ended = true;
    contents.ended(record);
    ASSERT_NE(contents.record(), nullptr);
    const workbench::RunReport::Pages atEnd = contents.record()->pages();
    EXPECT_EQ(atEnd == ahead, c.sameAsAhead);
    EXPECT_TRUE(atEnd.details.contains(QString::fromLatin1(c.atFinished)));
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordAheadTest, testing::ValuesIn(kAheadCases),
                         [](const testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

} // namespace
