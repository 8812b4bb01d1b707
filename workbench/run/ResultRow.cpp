/*
 * Flattens a test element and whatever it contains into rows for display, each with name, limits,
 * first measured value and outcome. Everything is read through the element's automation
 * interfaces, and a call that fails leaves its field empty or at a default instead of stopping the
 * walk. Limits come from the element's own standards, narrowed to those selected for the run.
 * Numbers are handed out by a counter that the caller carries from one element to the next.
 */
#include "workbench/run/ResultRow.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "workbench/framework/StandardCollection.h"

namespace workbench {

namespace {

// Only limits stored under this key appear in a row; those under other keys are passed over.
constexpr std::u16string_view vornLimitKey = u"NO LIMIT KEY";

// Empty for an element that is no container. Items count from 1, and one that cannot be fetched is
// left out without ending the loop.
std::vector<ComPtr<ITestElement>> childrenOf(ITestElement* element)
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

// Widening a float shows its rounding error, 0.1 becoming 0.10000000149; valueText's four decimals
// hide it again.
QString boundText(float bound)
{
    return ResultRow::valueText(static_cast<double>(bound));
}

// Needs at least one bound, because the last return reads the low one unchecked; limitsOf asks
// setsBound() first. Bounds of 0.1 and 0.5 mA give "0.1 ... 0.5 mA", a high one alone "<= 0.5 mA".
QString limitText(const Limit& limit)
{
    const QString unit = limit.unit().empty() ? QString() : u' ' + QString::fromStdU16String(limit.unit());
    if (limit.high() && limit.low()) return boundText(*limit.low()) + QStringLiteral(" ... ") + boundText(*limit.high()) + unit;
    if (limit.high()) return QStringLiteral("<= ") + boundText(*limit.high()) + unit;
    return QStringLiteral(">= ") + boundText(*limit.low()) + unit;
}

QStringList limitsOf(ITestElement* element, IStandardCollection* selected)
{
    QStringList texts;
    ComPtr<ILimitData> limits;
    ComPtr<IStandardCollection> own;
    if (FAILED(element->get_Limits(limits.put())) || !limits || FAILED(limits->get_Standards(own.put()))) return texts;
    const ComPtr<StandardCollection> ownStandards = query_class<StandardCollection>(own.get());
    const ComPtr<StandardCollection> chosen = query_class<StandardCollection>(selected);
    if (!ownStandards || !chosen) return texts;
    // The texts follow the order of the selected standards; one that the element does not have
    // adds nothing.
    for (const ComPtr<Standard>& wanted : chosen->standards()) {
        const Standard* standard = ownStandards->find(wanted->alphaName(), wanted->completeName());
        if (!standard) continue;
        for (const ComPtr<Limit>& limit : standard->limits())
            if (limit->key() == vornLimitKey && limit->setsBound())
                texts.append(QString::fromStdU16String(standard->alphaName()) + QStringLiteral(": ") + limitText(*limit));
    }
    return texts;
}

// "Skipped" is no stored status: it comes from the caller's flag in readResult. Unknown numbers
// count as not run.
Outcome outcomeOf(LONG status)
{
    switch (status) {
    case 1: return Outcome::Passed;
    case 2: return Outcome::Failed;
    case 3: return Outcome::NotApplicable;
    case 4: return Outcome::Aborted;
    default: return Outcome::NotRun;
    }
}

void readResult(ITestElement* element, ResultRow& row, bool skipped)
{
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) {
        row.outcome = skipped ? Outcome::Skipped : Outcome::NotRun;
        return;
    }
    LONG status = 0;
    if (FAILED(result->get_Status(&status))) status = 0;
    row.outcome = outcomeOf(status);
    // A recorded outcome wins over the flag, so a test that passed and was skipped afterwards
    // still shows as passed.
    if (row.outcome == Outcome::NotRun && skipped) row.outcome = Outcome::Skipped;
    LONG count = 0;
    // The outcome is already set here, so a result without measurements keeps it and only lacks
    // value and unit.
    if (FAILED(result->get_MeasurementCount(&count)) || count < 1) return;
    ComPtr<IMeasurement> measurement;
    if (FAILED(result->get_Measurement(*Variant(std::int32_t{1}).get(), measurement.put())) || !measurement) return;
    Variant value;
    Variant number;
    // A value that does not convert to a number leaves the text empty, which the printer shows as
    // "-" even if a unit follows.
    if (SUCCEEDED(measurement->get_value(value.put())) && SUCCEEDED(value.changeType(VT_R8, number)))
        row.value = ResultRow::valueText(number.real64());
    Bstr unit;
    if (SUCCEEDED(measurement->get_Unit(unit.put()))) row.unit = QString::fromStdU16String(unit.str());
}

} // namespace

// The element's row comes first, then those of its children in order. Only tests take a number:
// with nextNumber at 3, a sequence of two tests gives an unnumbered row, then 3 and 4, and leaves
// the counter at 5.
std::vector<ResultRow> ResultRow::rowsOf(ITestElement* element, IStandardCollection* selected, bool skipped,
                                         bool aborted, int& nextNumber)
{
    std::vector<ResultRow> rows;
    if (!element) return rows;
    ResultRow row;
    row.sequence = isSequence(element);
    row.name = nameOf(element);
    if (!row.sequence) {
        row.number = nextNumber++;
        row.limits = limitsOf(element, selected);
    }
    readResult(element, row, skipped);
    // Overrides the stored status of this element only; the children are called with false and
    // keep their own outcomes.
    if (aborted) row.outcome = Outcome::Aborted;
    rows.push_back(row);
    for (const ComPtr<ITestElement>& child : childrenOf(element)) {
        for (ResultRow& inner : rowsOf(child.get(), selected, skipped, false, nextNumber)) {
            // Each level of the recursion adds one on the way back, so a test two sequences down
            // ends at depth 2.
            ++inner.depth;
            rows.push_back(std::move(inner));
        }
    }
    return rows;
}

// Must count as rowsOf numbers, tests only, or the total in "[3/7]" would not fit the positions.
// An empty sequence counts 0.
int ResultRow::testCount(ITestElement* element)
{
    if (!element) return 0;
    if (!isSequence(element)) return 1;
    int count = 0;
    for (const ComPtr<ITestElement>& child : childrenOf(element)) count += testCount(child.get());
    return count;
}

// Rounds to four decimals and drops what says nothing: 0.3120 becomes "0.312" and 100.0000 becomes
// "100". The zeros before the point are kept, since the loop ends once the point is gone.
QString ResultRow::valueText(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) {
        const bool point = text.endsWith(u'.');
        text.chop(1);
        if (point) break;
    }
    return text;
}

} // namespace workbench
