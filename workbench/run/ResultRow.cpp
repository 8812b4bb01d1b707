/*
 * Turns a tree of test elements into a flat list of report rows, and rows into the texts shown for
 * them. rowsOf() fills a row in a fixed order: limits, standards, causes and checks come before
 * the result, because outcomeOf() decides from them what a status means. The rows of the children
 * follow their parent's, and only then is a sequence judged, from the finished rows inside it. A
 * cause of the workbench's own is added last, when nothing else gave one.
 */
#include "workbench/run/ResultRow.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/ContractValues.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/inspection/InspectionElement.h"

namespace workbench {

namespace {

// The flag of a reading over the tester's range.
constexpr std::u16string_view kOverRangeMark = u"O";

bool isSequence(ITestElement* element)
{
    return static_cast<bool>(ComPtr<ITestElement>(element).as<ITestContainer>());
}

QString nameOf(ITestElement* element)
{
    ComPtr<IElementInfo> info;
    Bstr name;
    if (SUCCEEDED(element->get_Info(info.put())) && info) ignore_failure(info->get_Name(name.put()));
    return QString::fromStdU16String(name.str());
}

// Widening a float shows its rounding error (0.1f becomes 0.10000000149...); the four decimals of
// valueText() bring it back to "0.1".
QString boundText(float bound)
{
    return ResultRow::valueText(static_cast<double>(bound));
}

// Needs at least one bound: the last return reads the low one without asking, and readLimits()
// passes only limits whose setsBound() holds. With the unit V, bounds 0.5 and 2 give "0.5 ... 2
// V", a high bound alone "<= 2 V".
QString limitText(const Limit& limit)
{
    const QString unit = limit.unit().empty() ? QString() : u' ' + QString::fromStdU16String(limit.unit());
    if (limit.high() && limit.low()) return boundText(*limit.low()) + QStringLiteral(" ... ") + boundText(*limit.high()) + unit;
    if (limit.high()) return QStringLiteral("<= ") + boundText(*limit.high()) + unit;
    return QStringLiteral(">= ") + boundText(*limit.low()) + unit;
}

void readLimits(ITestElement* element, IStandardCollection* selected, ResultRow& row)
{
    QStringList& texts = row.limits;
    ComPtr<ILimitData> limits;
    ComPtr<IStandardCollection> own;
    if (FAILED(element->get_Limits(limits.put())) || !limits || FAILED(limits->get_Standards(own.put()))) return;
    const ComPtr<StandardCollection> ownStandards = query_class<StandardCollection>(own.get());
    const ComPtr<StandardCollection> chosen = query_class<StandardCollection>(selected);
    if (!ownStandards || !chosen) return;
    for (const ComPtr<Standard>& wanted : chosen->standards()) {
        // The selection says which standards count, but the limits come from the element's own
        // standard of the same two names; a selected standard that the element lacks adds nothing.
        const Standard* standard = ownStandards->find(wanted->alphaName(), wanted->completeName());
        if (!standard) continue;
        for (const ComPtr<Limit>& limit : standard->limits())
            if (limit->key() == kNoLimitKey && limit->setsBound()) {
                const QString name = QString::fromStdU16String(standard->alphaName());
                // The text and the bound of a limit are appended together, so that one index means
                // the same limit in both lists; exceeded() relies on it.
                texts.append(name + QStringLiteral(": ") + limitText(*limit));
                const auto bound = [](std::optional<float> value) {
                    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
                };
                row.bounds.push_back({name, bound(limit->low()), bound(limit->high()), QString::fromStdU16String(limit->unit())});
            }
    }
}

QStringList standardNames(IStandardCollection* selected)
{
    QStringList names;
    if (const ComPtr<StandardCollection> chosen = query_class<StandardCollection>(selected))
        for (const ComPtr<Standard>& standard : chosen->standards()) names.append(QString::fromStdU16String(standard->alphaName()));
    return names;
}

// Reads the row's limits, inspection flag, causes and value, so these must be filled in first. A
// pass with no limit to pass against, and no inspection behind it, is merely recorded.
Outcome outcomeOf(LONG status, const ResultRow& row)
{
    switch (static_cast<ResultStatus>(status)) {
    case ResultStatus::Passed: return row.limits.isEmpty() && !row.inspection ? Outcome::Recorded : Outcome::Passed;
    case ResultStatus::Failed: return Outcome::Failed;
    case ResultStatus::NotApplicable:
        return RunCauses::cannotMeasure(row.causes) ? Outcome::CannotMeasure : Outcome::NotApplicable;
    case ResultStatus::Aborted: return Outcome::Aborted;
    case ResultStatus::NotRun: break;
    }
    // A status outside the enumeration ends here too, as NotRun does. A value without a verdict,
    // "OL" included, makes the row not judged rather than not run.
    return row.value.isEmpty() ? Outcome::NotRun : Outcome::NotJudged;
}

void readResult(ITestElement* element, ResultRow& row, bool skipped)
{
    ComPtr<IResultData> result;
    LONG status = contractValue(ResultStatus::NotRun);
    if (SUCCEEDED(element->get_Result(result.put())) && result) {
        if (FAILED(result->get_Status(&status))) status = contractValue(ResultStatus::NotRun);
        LONG count = 0;
        ComPtr<IMeasurement> measurement;
        // Items count from 1, and the first measurement is the one that the row shows.
        if (SUCCEEDED(result->get_MeasurementCount(&count)) && count > 0 &&
            SUCCEEDED(result->get_Measurement(*Variant(std::int32_t{1}).get(), measurement.put())) && measurement) {
            Variant value;
            Variant number;
            // A sequence that takes no value of its children holds none: an empty variant or text.
            const bool held = SUCCEEDED(measurement->get_value(value.put())) && value.vt() != VT_EMPTY &&
                              !(value.vt() == VT_BSTR && QString::fromStdU16String(std::u16string(value.text())).trimmed().isEmpty());
            // Text that does not convert to a number leaves both fields unset. The reading keeps
            // the full number for comparing with the bounds; the value is its rounded text.
            if (held && SUCCEEDED(value.changeType(VT_R8, number))) {
                row.reading = number.real64();
                row.value = ResultRow::valueText(*row.reading);
            }
            // Over the tester's range with no number shown: the tester's own "OL".
            Bstr flags;
            if (!held && SUCCEEDED(measurement->get_Flags(flags.put())) && flags.view() == kOverRangeMark)
                row.value = QStringLiteral("OL");
            Bstr unit;
            if (SUCCEEDED(measurement->get_Unit(unit.put()))) row.unit = QString::fromStdU16String(unit.str());
        }
    }
    row.outcome = outcomeOf(status, row);
    // An element that was skipped but has a result keeps the outcome of that result.
    if (row.outcome == Outcome::NotRun && skipped) row.outcome = Outcome::Skipped;
}

// An inspection's items and answers.
void readChecks(ITestElement* element, ResultRow& row)
{
    const ComPtr<InspectionElement> inspection = query_class<InspectionElement>(element);
    if (!inspection) return;
    // Set even when there are no answered items, since outcomeOf() lets a passed inspection
    // without limits count as passed.
    row.inspection = true;
    row.checks = inspection->answeredItems();
}

// A failed inspection's failed items are its causes, ahead of any other.
void judgeChecks(ResultRow& row)
{
    if (!row.inspection || row.outcome != Outcome::Failed) return;
    std::vector<Cause> failures;
    for (const QString& failure : Checklist::failures(row.checks)) failures.push_back({S_OK, failure});
    row.causes.insert(row.causes.begin(), failures.begin(), failures.end());
}

bool hasVerdict(Outcome outcome)
{
    // Skipped, not applicable and cannot measure count as verdicts here, so such a test does not
    // keep its sequence from passing.
    return outcome != Outcome::NotRun && outcome != Outcome::NotJudged && outcome != Outcome::Aborted;
}

// A sequence is judged through its tests as well as by its own limits: one that the plug-in
// passed while a test inside it has no verdict is not judged, one without a judged pass inside
// it and without a limit of its own is recorded.
void judgeSequence(ResultRow& sequence, const std::vector<ResultRow>& inside)
{
    if (sequence.outcome != Outcome::Passed && sequence.outcome != Outcome::Recorded) return;
    bool judged = !sequence.limits.isEmpty();
    for (const ResultRow& row : inside) {
        // Leaves out the sequence's own row, which is the first in the list, and nested sequences,
        // whose tests are in the list themselves. Tests that are recorded, passed and skipped give
        // a passed sequence; recorded and skipped ones alone give a recorded one, unless it has a
        // limit of its own.
        if (row.sequence) continue;
        if (!hasVerdict(row.outcome)) {
            sequence.outcome = Outcome::NotJudged;
            if (sequence.causes.empty())
                sequence.causes.push_back({S_OK, RunTexts::text("30049::not every test in it has a verdict")});
            return;
        }
        judged = judged || row.outcome == Outcome::Passed;
    }
    sequence.outcome = judged ? Outcome::Passed : Outcome::Recorded;
}

// The workbench's own cause of a result that is no pass and has none from the plug-in.
QString ownCause(const ResultRow& row, const ResultRow::Run& run)
{
    switch (row.outcome) {
    case Outcome::Skipped: return RunTexts::text("30045::skipped by the operator");
    case Outcome::Aborted: return RunTexts::text("30041::stopped by the operator");
    case Outcome::NotJudged: return RunTexts::text("30048::the reading was not judged");
    case Outcome::NotRun:
        // The reason for leaving the test out goes before the general text; an empty answer means
        // that no cause is added.
        if (!run.leftOut.isEmpty()) return run.leftOut;
        return run.performed ? RunTexts::text("30047::the test ended without a result") : QString();
    default: return {};
    }
}

} // namespace

// Gives the element's row first, then those of its children, depth first; a null element gives no
// rows. The number is shared by the whole recursion and goes to tests alone: starting at 1, a
// sequence holding a test, a sequence with one test and another test numbers the three tests 1, 2
// and 3, and neither sequence.
std::vector<ResultRow> ResultRow::rowsOf(ITestElement* element, IStandardCollection* selected, const RunCauses* causes,
                                         const Run& run, int& nextNumber)
{
    std::vector<ResultRow> rows;
    if (!element) return rows;
    ResultRow row;
    row.sequence = isSequence(element);
    row.name = nameOf(element);
    if (!row.sequence) row.number = nextNumber++;
    if (LONG id = 0; SUCCEEDED(element->get_TestID(&id))) row.testId = id;
    readLimits(element, selected, row);
    row.standards = standardNames(selected);
    if (causes) row.causes = causes->of(element);
    readChecks(element, row);
    readResult(element, row, run.skipped || (causes && causes->skipped(element)));
    // Overrides whatever the result said, and before judgeChecks(), so that a stopped inspection
    // does not list failed items as causes.
    if (run.aborted) row.outcome = Outcome::Aborted;
    judgeChecks(row);
    // A copy: later changes to the outcome or causes have to go to rows.front(), not to this
    // variable.
    rows.push_back(row);
    Run inner = run;
    // The stop belongs to the element this call was made for; the children keep the outcomes read
    // from their own results. The other settings of the run are passed down unchanged.
    inner.aborted = false;
    for (const ComPtr<ITestElement>& child : childrenOf(element)) {
        for (ResultRow& below : rowsOf(child.get(), selected, causes, inner, nextNumber)) {
            // Raised once at every level on the way back up, so a row two levels down is raised
            // twice.
            ++below.depth;
            rows.push_back(std::move(below));
        }
    }
    if (row.sequence) judgeSequence(rows.front(), rows);
    // The rows inside had theirs from their own call.
    if (rows.front().causes.empty())
        if (const QString own = ownCause(rows.front(), run); !own.isEmpty()) rows.front().causes.push_back({S_OK, own});
    return rows;
}

// Items count from 1. An element that is no container, or whose count cannot be read, gives an
// empty list, and a child that cannot be fetched is left out without ending the loop.
std::vector<ComPtr<ITestElement>> ResultRow::childrenOf(ITestElement* element)
{
    std::vector<ComPtr<ITestElement>> children;
    const ComPtr<ITestContainer> container = ComPtr<ITestElement>(element).as<ITestContainer>();
    LONG count = 0;
    if (!container || FAILED(container->get_Count(&count))) return children;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        if (SUCCEEDED(container->get_item(index, child.put())) && child) children.push_back(std::move(child));
    }
    return children;
}

// Counts the elements to which rowsOf() gives a number: a sequence adds its tests but not itself,
// so an empty one counts 0.
int ResultRow::testCount(ITestElement* element)
{
    if (!element) return 0;
    if (!isSequence(element)) return 1;
    int count = 0;
    for (const ComPtr<ITestElement>& child : childrenOf(element)) count += testCount(child.get());
    return count;
}

QString ResultRow::causeText() const
{
    QStringList texts;
    for (const Cause& cause : causes) texts.append(cause.text);
    return texts.join(QStringLiteral("; "));
}

QString ResultRow::statusText() const
{
    // Causes are left out of the text for a passed or recorded row, even if the row has some.
    if (outcome == Outcome::Passed) return outcomeWord(outcome);
    if (outcome == Outcome::Recorded)
        return RunTexts::text("30040::recorded, no limit in %%1", {standards.join(QStringLiteral(", "))});
    const QString why = causeText();
    return why.isEmpty() ? outcomeWord(outcome) : outcomeWord(outcome) + QStringLiteral(": ") + why;
}

QStringList ResultRow::exceeded() const
{
    QStringList outside;
    if (!reading) return outside;
    for (std::size_t index = 0; index < bounds.size() && index < static_cast<std::size_t>(limits.size()); ++index) {
        const Bound& bound = bounds[index];
        if (bound.unit != unit) continue;
        if ((bound.low && *reading < *bound.low) || (bound.high && *reading > *bound.high))
            outside.append(limits[static_cast<qsizetype>(index)]);
    }
    return outside;
}

bool ResultRow::measured() const
{
    return outcome == Outcome::Passed || outcome == Outcome::Failed || outcome == Outcome::Recorded ||
           outcome == Outcome::NotJudged;
}

QString ResultRow::valueText(double value)

{
    QString text = QString::number(value, 'f', 4);
    // Trailing zeros go only while there is a point, so 100 passes from "100.0000" through "100."
    // to "100" and keeps its own zeros; 12.5 stops at "12.5". A value below half of the last
    // decimal, such as 0.00004, ends as "0".
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) {
        const bool point = text.endsWith(u'.');
        text.chop(1);
        if (point) break;
    }
    return text;
}

} // namespace workbench
