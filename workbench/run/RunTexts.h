// The run's own texts (progress, summary, report), as language keys of the host's section "Velmo"
// translated by the current language (examples/lang/*.lang).
#pragma once

#include <QString>
#include <QStringList>

namespace workbench {

class RunTexts {
public:
    static constexpr const char* section = "Velmo";

    static QString text(const char* key, const QStringList& arguments = {});
};

// What became of one test, the run's view of its result status.
enum class Outcome { NotRun, Passed, Failed, NotApplicable, Aborted, Skipped };

// The translated status word ("passed", "failed", ...).
QString outcomeWord(Outcome outcome);
// The word a script or a JUnit file uses: "notrun", "passed", "failed", "na", "aborted", "skipped".
QString outcomeName(Outcome outcome);

} // namespace workbench
