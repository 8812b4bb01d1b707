/*
 * Turns the operator's answers into words, a verdict and a list of failure causes. One table pairs
 * each given answer with its stored word and its translation key, and the word functions search
 * it, so storing and reading back share one spelling. The verdict and the causes are worked out
 * afresh from the items handed in; only the language catalog is kept between calls.
 */
#include "workbench/inspection/Checklist.h"

#include "workbench/services/language/LanguageCatalog.h"

namespace workbench {

namespace {

constexpr const char* kTextSection = "Velmo";

struct Named {
    CheckAnswer answer;
    const char* word;
    const char* shownKey;
};

// CheckAnswer::None has no row, so word gives an empty string for it and shownWord falls through
// to its own text.
constexpr Named kAnswerWords[] = {
    {CheckAnswer::Passed, "passed", "30001::passed"},
    {CheckAnswer::Failed, "failed", "30002::failed"},
    {CheckAnswer::NotApplicable, "na", "30003::not applicable"},
};

QString translated(const char* key, const QStringList& arguments = {})
{
    // Fetched on the first call and then kept, so later calls translate with the same catalog.
    static const LanguageCatalog catalog = LanguageCatalog::current();
    return catalog.text(QString::fromLatin1(kTextSection), QString::fromUtf8(key), arguments);
}

} // namespace

QString Checklist::word(CheckAnswer answer)
{
    for (const Named& named : kAnswerWords)
        if (named.answer == answer) return QString::fromLatin1(named.word);
    return {};
}

std::optional<CheckAnswer> Checklist::answerNamed(const QString& word)
{
    for (const Named& named : kAnswerWords)
        if (word == QLatin1String(named.word)) return named.answer;
    return std::nullopt;
}

QString Checklist::shownWord(CheckAnswer answer)
{
    for (const Named& named : kAnswerWords)
        if (named.answer == answer) return translated(named.shownKey);
    return translated("30405::not answered");
}

ResultStatus Checklist::statusOf(const std::vector<CheckItem>& items)
{
    bool passed = false;
    // Without this start value an empty list would end as NotApplicable below.
    bool unanswered = items.empty();
    for (const CheckItem& item : items) {
        // A failure outranks an item still open: None followed by Failed gives Failed.
        if (item.answer == CheckAnswer::Failed) return ResultStatus::Failed;
        if (item.answer == CheckAnswer::None) unanswered = true;
        passed = passed || item.answer == CheckAnswer::Passed;
    }
    if (unanswered) return ResultStatus::NotRun;
    return passed ? ResultStatus::Passed : ResultStatus::NotApplicable;
}

QStringList Checklist::failures(const std::vector<CheckItem>& items)
{
    QStringList causes;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const CheckItem& item = items[index];
        if (item.answer != CheckAnswer::Failed) continue;
        // The place in the whole list, not among the failures: passed, failed, failed gives 2 and
        // 3.
        const QString number = QString::number(index + 1);
        causes.append(item.remark.trimmed().isEmpty()
                          ? translated("30406::item %%1 \"%%2\" failed", {number, item.text})
                          : translated("30407::item %%1 \"%%2\" failed: %%3", {number, item.text, item.remark.trimmed()}));
    }
    return causes;
}

} // namespace workbench
