// The items of a visual inspection and functional check and the operator's answer to each: passed,
// failed or not applicable, with a remark.
//
// The verdict of the whole: failed when an item failed; not run while an item is unanswered;
// passed when every item is answered and at least one passed; not applicable when every item is
// not applicable (nothing was looked at). A not applicable item counts as neither pass nor fail.
#pragma once

#include "velmoVORN/host/ContractValues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

enum class CheckAnswer { None, Passed, Failed, NotApplicable };

struct CheckItem {
    QString text;
    CheckAnswer answer = CheckAnswer::None;
    QString remark;
};

class Checklist {
public:
    // The word an answer is stored and scripted as: "passed", "failed", "na"; empty for none.
    static QString word(CheckAnswer answer);
    // The answer a word names; nothing for another word.
    static std::optional<CheckAnswer> answerNamed(const QString& word);
    // The translated word shown for an answer ("passed", "bestanden").
    static QString shownWord(CheckAnswer answer);

    static ResultStatus statusOf(const std::vector<CheckItem>& items);
    // One cause for each failed item: "item 2 \"Mains cord and plug\" failed: cut at the plug".
    static QStringList failures(const std::vector<CheckItem>& items);
};

} // namespace workbench
