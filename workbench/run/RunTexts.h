// The run's own texts (progress, summary, report), as language keys of the host's section "Velmo"
// translated by the current language (examples/lang/*.lang).
#pragma once

#include <QString>
#include <QStringList>

namespace workbench {

class RunTexts {
public:
    static constexpr const char* kSection = "Velmo";

    static QString text(const char* key, const QStringList& arguments = {});
};

// What became of one test or sequence, the run's view of its result status. Beside the stored
// statuses: Recorded, passed (status 1) with no limit of any chosen standard, so not judged;
// NotJudged, a reading recorded without a verdict (status 0 with a measurement); CannotMeasure,
// not applicable (status 3) because the tester said it cannot measure the test, where
// NotApplicable is the operator's choice.
enum class Outcome { NotRun, Passed, Failed, NotApplicable, Aborted, Skipped, Recorded, NotJudged, CannotMeasure };

// The translated status word ("passed", "failed", ...).
QString outcomeWord(Outcome outcome);
// The word a script or a JUnit file uses: "notrun", "passed", "failed", "na", "aborted", "skipped",
// "recorded", "notjudged", "cannotmeasure".
QString outcomeName(Outcome outcome);

} // namespace workbench
