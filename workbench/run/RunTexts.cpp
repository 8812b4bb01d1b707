#include "workbench/run/RunTexts.h"

#include "workbench/services/language/LanguageCatalog.h"

namespace workbench {

QString RunTexts::text(const char* key, const QStringList& arguments)
{
    static const LanguageCatalog catalog = LanguageCatalog::current();
    return catalog.text(QString::fromLatin1(kSection), QString::fromUtf8(key), arguments);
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
