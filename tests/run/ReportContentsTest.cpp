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

} // namespace
