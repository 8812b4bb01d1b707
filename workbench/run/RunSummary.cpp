/*
 * Counts result rows by outcome and derives the run's verdict and its texts from those counts.
 * Tests and sequences are kept in separate maps, so that texts can speak of tests alone while the
 * verdict looks at both. overall() is the one place where the verdict is decided; succeeded,
 * overallText and overallOutcome all start from it, and it is worked out afresh on each call.
 */
#include "workbench/run/RunSummary.h"

#include "workbench/run/RunTexts.h"

#include <cmath>

namespace workbench {

namespace {

int sumOf(const std::map<Outcome, int>& counts)
{
    int sum = 0;
    for (const auto& [outcome, number] : counts) sum += number;
    return sum;
}

int countIn(const std::map<Outcome, int>& counts, Outcome outcome)
{
    const auto found = counts.find(outcome);
    // An outcome that did not occur has no entry in the map and counts as 0.
    return found == counts.end() ? 0 : found->second;
}

QString countsOf(const std::map<Outcome, int>& counts)
{
    QStringList parts;
    for (const Outcome outcome : RunSummary::outcomes()) {
        const int number = countIn(counts, outcome);
        // Passed and failed are listed even at zero: five passed and one not applicable give
        // "passed 5, failed 0, not applicable 1".
        if (number > 0 || outcome == Outcome::Passed || outcome == Outcome::Failed)
            parts.append(QStringLiteral("%1 %2").arg(RunSummary::countWord(outcome)).arg(number));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString RunSummary::countWord(Outcome outcome)
{
    return outcome == Outcome::CannotMeasure ? RunTexts::text("30066::not measurable by the tester") : outcomeWord(outcome);
}

const std::vector<Outcome>& RunSummary::outcomes()
{
    // countsOf lists only what is in here, while tests() and sequences() add up the whole map. An
    // outcome missing from this list would be in the total but not in the breakdown.
    static const std::vector<Outcome> all = {Outcome::Passed,        Outcome::Recorded, Outcome::Failed,
                                             Outcome::NotJudged,     Outcome::NotApplicable, Outcome::CannotMeasure,
                                             Outcome::Skipped,       Outcome::Aborted,  Outcome::NotRun};
    return all;
}

RunSummary RunSummary::of(const std::vector<ResultRow>& rows)
{
    // Only the counts are filled in here. The time taken and the aborted and interrupted flags
    // keep their defaults until the caller sets them, and overall() depends on those flags.
    RunSummary summary;
    for (const ResultRow& row : rows) {
        // The subscript creates a missing entry at zero before it is incremented. A sequence's
        // reading is left out of `measured`, which stands for tests only.
        ++(row.sequence ? summary.sequenceCounts : summary.counts)[row.outcome];
        if (!row.sequence && row.measured()) ++summary.measured;
    }
    return summary;
}

int RunSummary::count(Outcome outcome) const
{
    return countIn(counts, outcome);
}

int RunSummary::sequenceCount(Outcome outcome) const
{
    return countIn(sequenceCounts, outcome);
}

int RunSummary::tests() const
{
    return sumOf(counts);
}

int RunSummary::sequences() const
{
    return sumOf(sequenceCounts);
}

int RunSummary::failures() const
{
    return count(Outcome::Failed) + sequenceCount(Outcome::Failed);
}

RunSummary::Overall RunSummary::overall() const
{
    // The order of these checks is the rule. An aborted run with a failed test is Aborted, not
    // Failed, and a failure outweighs tests that are still without a verdict.
    if (interrupted) return Overall::Interrupted;
    if (aborted) return Overall::Aborted;
    if (failures() > 0) return Overall::Failed;
    if (measured == 0) return Overall::NothingMeasured;
    for (const Outcome outcome : {Outcome::NotRun, Outcome::NotJudged, Outcome::Aborted})
        if (count(outcome) + sequenceCount(outcome) > 0) return Overall::Incomplete;
    // Reached only with at least one reading and nothing failed or left open; a single pass, of a
    // test or a sequence, is then enough for Passed.
    if (count(Outcome::Passed) + sequenceCount(Outcome::Passed) == 0) return Overall::Recorded;
    return Overall::Passed;
}

bool RunSummary::succeeded() const
{
    const Overall result = overall();
    return result == Overall::Passed || result == Overall::Recorded;
}

QString RunSummary::countsText() const
{
    QString text = RunTexts::text("30061::tests (%%1)", {QString::number(tests())}) + QStringLiteral(": ") + countsOf(counts);
    if (sequences() > 0)
        text += QStringLiteral("; ") + RunTexts::text("30062::sequences (%%1)", {QString::number(sequences())}) +
                QStringLiteral(": ") + countsOf(sequenceCounts);
    return text;
}

QString RunSummary::overallText() const
{
    // Tests that were not run or were aborted do not count as done, but skipped ones do: with 2
    // passed, 1 aborted and 4 not run, the text says 2 of 7.
    int done = 0;
    for (const auto& [outcome, number] : counts)
        if (outcome != Outcome::NotRun && outcome != Outcome::Aborted) done += number;
    const QStringList progress = {QString::number(done), QString::number(tests())};
    QString text;
    switch (overall()) {
    case Overall::Passed: return outcomeWord(Outcome::Passed);
    case Overall::Failed: return outcomeWord(Outcome::Failed);
    case Overall::Recorded: return RunTexts::text("30058::recorded, not judged against any standard");
    case Overall::Incomplete: {
        int without = 0;
        for (const Outcome outcome : {Outcome::NotRun, Outcome::NotJudged, Outcome::Aborted}) without += count(outcome);
        return RunTexts::text("30057::incomplete: %%1 of %%2 tests without a verdict",
                              {QString::number(without), QString::number(tests())});
    }
    case Overall::NothingMeasured:
        return RunTexts::text("30054::nothing measured: %%1",
                              {count(Outcome::CannotMeasure) == tests() && tests() > 0
                                   ? RunTexts::text("30055::the tester cannot measure any of the tests")
                                   : RunTexts::text("30056::no test gave a reading")});
    case Overall::Aborted: text = RunTexts::text("30051::aborted after %%1 of %%2 tests", progress); break;
    case Overall::Interrupted: text = RunTexts::text("30052::interrupted after %%1 of %%2 tests", progress); break;
    }
    // Only the aborted and interrupted cases get here, as the others have returned. The number
    // added includes failed sequences, although the progress counts tests alone.
    if (failures() > 0) text = RunTexts::text("30053::%%1, with %%2 failed", {text, QString::number(failures())});
    return text;
}

Outcome RunSummary::overallOutcome() const
{
    switch (overall()) {
    case Overall::Passed: return Outcome::Passed;
    case Overall::Recorded: return Outcome::Recorded;
    case Overall::Failed: return Outcome::Failed;
    case Overall::Aborted:
    case Overall::Interrupted: return Outcome::Aborted;
    case Overall::NothingMeasured:
    case Overall::Incomplete: break;
    }
    return Outcome::NotRun;
}

// The language gives the form, with its decimal mark ("12.4 s", "12,4 s").
QString RunSummary::durationText(double seconds)
{
    if (seconds < 60) {
        // Rounding to whole tenths before splitting lets the carry reach the seconds: 12.96
        // becomes 130 tenths and reads 13.0, not 12.10.
        const long tenths = std::lround(seconds * 10);
        return RunTexts::text("30095::%%1.%%2 s", {QString::number(tenths / 10), QString::number(tenths % 10)});
    }
    // Rounded to whole seconds first, then split: 185.4 becomes 185, which gives 3 minutes and 5
    // seconds, padded to "05".
    const long whole = std::lround(seconds);
    return RunTexts::text("30096::%%1 min %%2 s",
                          {QString::number(whole / 60), QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'))});
}

} // namespace workbench
