// The run's own texts (progress, summary, report), as language keys of the host's section "Velmo"
// translated by the current language (examples/lang/*.lang).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace workbench {

class RunTexts {
public:
    static constexpr const char* kSection = "Velmo";

    static QString text(const char* key, const QStringList& arguments = {});

    // The way the current language writes a number and a time, from its language file (the keys
    // 30097, the decimal mark, and 30098, the time's layout): the reading "0.312" is shown
    // "0,312" in German, a time 2027-01-02 14:05:09 as 02.01.2027 14:05:09. What is stored (results
    // file, history, JUnit) keeps the invariant form.
    static QString shownNumber(const QString& invariant);
    // A row's limits ("EN 62353: 207 ... 253 V, ..."): the numbers after each standard's name.
    static QString shownLimits(const QStringList& limits);
    static QString shownTime(const QDateTime& time);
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
