/*
 * Turns what a run has to show into the current language: plain texts, decimal marks, local times
 * and outcomes. The other display functions go through one lookup in a catalog that is built once,
 * and the decimal mark and time layout are catalog texts like the rest. Outcomes have two forms, a
 * translated word for people and a fixed name for scripts and JUnit.
 */
#include "workbench/run/RunTexts.h"

#include "workbench/services/language/LanguageCatalog.h"

#include <QRegularExpression>

namespace workbench {

QString RunTexts::text(const char* key, const QStringList& arguments)
{
    // Built at the first call and kept until the process ends, so a language chosen later has no
    // effect on these texts.
    static const LanguageCatalog catalog = LanguageCatalog::current();
    return catalog.text(QString::fromLatin1(kSection), QString::fromUtf8(key), arguments);
}

QString RunTexts::shownNumber(const QString& invariant)
{
    static const QString mark = text("30097::.");
    if (mark == u".") return invariant;
    // Only a point between two digits is a decimal point ("207 ... 253" keeps its dots).
    static const QRegularExpression point(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    // With the mark "," the number "1.25" becomes "1,25".
    QString shown = invariant;
    return shown.replace(point, mark);
}

QString RunTexts::shownLimits(const QStringList& limits)
{
    QStringList shown;
    for (const QString& limit : limits) {
        // The standard's name may hold digits and points of its own ("EN 60601.1").
        const qsizetype colon = limit.indexOf(QStringLiteral(": "));
        // "EN 60601.1: 0.5 mA" has its colon at 10, so the first 12 characters stay as they are
        // and only "0.5 mA" is rewritten, to "0,5 mA".
        shown.append(colon < 0 ? shownNumber(limit) : limit.left(colon + 2) + shownNumber(limit.mid(colon + 2)));
    }
    return shown.join(QStringLiteral(", "));
}

QString RunTexts::shownTime(const QDateTime& time)
{
    // An invalid time gives an empty text, not a layout filled with nothing.
    return time.isValid() ? time.toLocalTime().toString(text("30098::yyyy-MM-dd HH:mm:ss")) : QString();
}

QString outcomeWord(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed: return RunTexts::text("30001::passed");
    case Outcome::Failed: return RunTexts::text("30002::failed");
    case Outcome::NotApplicable: return RunTexts::text("30003::not applicable");
    case Outcome::Aborted: return RunTexts::text("30004::aborted");
    case Outcome::Skipped: return RunTexts::text("30006::skipped");
    case Outcome::Recorded: return RunTexts::text("30007::recorded");
    case Outcome::NotJudged: return RunTexts::text("30008::not judged");
    case Outcome::CannotMeasure: return RunTexts::text("30009::not applicable: the tester cannot measure it");
    // There is no default label, so a compiler can warn when a new outcome lacks its case.
    case Outcome::NotRun: break;
    }
    return RunTexts::text("30005::not run");
}

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed: return QStringLiteral("passed");
    case Outcome::Failed: return QStringLiteral("failed");
    case Outcome::NotApplicable: return QStringLiteral("na");
    case Outcome::Aborted: return QStringLiteral("aborted");
    case Outcome::Skipped: return QStringLiteral("skipped");
    case Outcome::Recorded: return QStringLiteral("recorded");
    case Outcome::NotJudged: return QStringLiteral("notjudged");
    case Outcome::CannotMeasure: return QStringLiteral("cannotmeasure");
    case Outcome::NotRun: break;
    }
    return QStringLiteral("notrun");
}

} // namespace workbench
