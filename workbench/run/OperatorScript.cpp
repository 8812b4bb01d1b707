/*
 * Turns a script's text into the list of actions the operator performs. Control runs from load,
 * which reads the file, through parse, which splits the text into lines and words, to parseLine,
 * which makes one action of one line's words. The first bad line ends the parse without a script,
 * so a caller gets the whole script or nothing. parseLine and parseCheck know neither the source
 * nor the line number: they only word the cause, and parse puts both before it.
 */
#include "workbench/run/OperatorScript.h"

#include "velmoVORN/host/ContractValues.h"
#include "workbench/inspection/Checklist.h"
#include "workbench/services/files/InputFile.h"

#include <QRegularExpression>

namespace workbench {

namespace {

using Kind = OperatorAction::Kind;

struct Word {
    const char* name;
    Kind kind;
};

// These words make up a whole line by themselves; a word that takes an argument needs its own
// branch in parseLine instead.
constexpr Word kPlainWords[] = {
    {"run", Kind::Run},   {"stop", Kind::Stop}, {"next", Kind::Next},
    {"prev", Kind::Previous}, {"skip", Kind::Skip}, {"na", Kind::NotApplicable},
};

constexpr int kLongestWait = 600000;

// check N passed|failed|na [REMARK]
std::optional<OperatorAction> parseCheck(const QStringList& words, QString& problem)
{
    OperatorAction action;
    action.kind = Kind::Check;
    bool number = false;
    // The size is tested first, since "check" alone has no second word to read. A word that is no
    // number leaves `number` false and is refused below, as is item 0.
    action.item = words.size() > 1 ? words[1].toInt(&number, 10) : 0;
    if (words.size() < 3 || !number || action.item < 1) {
        problem = QStringLiteral("check takes an item number from 1 and passed, failed or na");
        return std::nullopt;
    }
    action.answer = words[2];
    // Only the check of the word happens here; the action keeps the word itself, not what
    // answerNamed made of it.
    if (!Checklist::answerNamed(action.answer)) {
        problem = QStringLiteral("check answers passed, failed or na, not \"%1\"").arg(words[2]);
        return std::nullopt;
    }
    // The words are joined again with single blanks: "check 2 failed loose   wire" gives item 2,
    // answer "failed" and the remark "loose wire". With three words the remark is empty.
    action.text = words.mid(3).join(u' ');
    return action;
}

std::optional<OperatorAction> parseLine(const QStringList& words, QString& problem)
{
    // `words` must hold at least one word; parse skips the lines that have none.
    OperatorAction action;
    const QString& word = words[0];
    for (const Word& plain : kPlainWords) {
        if (word != QLatin1String(plain.name)) continue;
        if (words.size() != 1) {
            problem = QStringLiteral("\"%1\" takes nothing after it").arg(word);
            return std::nullopt;
        }
        action.kind = plain.kind;
        return action;
    }
    if (word == u"check") return parseCheck(words, problem);
    // What is left takes exactly one argument, so words[1] exists below. A known word with the
    // wrong count gets its own message; "jump" is unknown here, while "jump 3" passes the count
    // and is refused at the end.
    if (words.size() != 2) {
        problem = word == u"abort" || word == u"calibrate" || word == u"wait" || word == u"expect"
                      ? QStringLiteral("\"%1\" takes one word after it").arg(word)
                      : QStringLiteral("unknown action \"%1\"").arg(word);
        return std::nullopt;
    }
    const QString& argument = words[1];
    if (word == u"abort") {
        if (argument != u"yes" && argument != u"no") {
            problem = QStringLiteral("abort is answered \"yes\" or \"no\", not \"%1\"").arg(argument);
            return std::nullopt;
        }
        action.kind = Kind::Abort;
        action.yes = argument == u"yes";
        return action;
    }
    if (word == u"calibrate") {
        action.kind = Kind::Calibrate;
        action.text = argument;
        return action;
    }
    if (word == u"wait") {
        bool number = false;
        const int milliseconds = argument.toInt(&number, 10);
        // Both ends are allowed: 600000 passes, 600001 does not. A number too large for an int
        // leaves `number` false and is refused the same way.
        if (!number || milliseconds < 0 || milliseconds > kLongestWait) {
            problem = QStringLiteral("wait takes milliseconds from 0 to %1, not \"%2\"").arg(kLongestWait).arg(argument);
            return std::nullopt;
        }
        action.kind = Kind::Wait;
        action.milliseconds = milliseconds;
        return action;
    }
    if (word == u"expect") {
        const std::optional<Outcome> outcome = OperatorScript::outcomeNamed(argument);
        // outcomeNamed knows "skipped" too, but a script cannot expect it.
        if (!outcome || *outcome == Outcome::Skipped) {
            problem = QStringLiteral("expect takes passed, failed, na, aborted or notrun, not \"%1\"").arg(argument);
            return std::nullopt;
        }
        action.kind = Kind::Expect;
        action.expected = *outcome;
        return action;
    }
    problem = QStringLiteral("unknown action \"%1\"").arg(word);
    return std::nullopt;
}

} // namespace

std::optional<Outcome> OperatorScript::outcomeNamed(const QString& word)
{
    // A stored outcome may also be named by its result status number; "skipped" is not stored.
    struct Name {
        const char* text;
        std::optional<ResultStatus> status;
        Outcome outcome;
    };
    static constexpr Name kNames[] = {
        {"notrun", ResultStatus::NotRun, Outcome::NotRun},
        {"passed", ResultStatus::Passed, Outcome::Passed},
        {"failed", ResultStatus::Failed, Outcome::Failed},
        {"na", ResultStatus::NotApplicable, Outcome::NotApplicable},
        {"aborted", ResultStatus::Aborted, Outcome::Aborted},
        {"skipped", std::nullopt, Outcome::Skipped},
    };
    // The number is compared as text, so it matches only in its plain decimal form: "1" is found,
    // "01" is not.
    for (const Name& name : kNames)
        if (word == QLatin1String(name.text) || (name.status && word == QString::number(contractValue(*name.status))))
            return name.outcome;
    return std::nullopt;
}

std::optional<OperatorScript> OperatorScript::parse(const QString& text, const QString& source, QString& problem)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    OperatorScript script;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        // Files with CRLF line ends leave the carriage return on the line, where it would become
        // part of the last word.
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        // Blanks may stand before the "#". After an action it starts no comment: "run # again" is
        // refused, because "run" takes nothing after it.
        if (words.isEmpty() || words[0].startsWith(u'#')) continue;
        QString message;
        std::optional<OperatorAction> action = parseLine(words, message);
        if (!action) {
            problem = QStringLiteral("%1:%2: %3").arg(source).arg(index + 1).arg(message);
            return std::nullopt;
        }
        // The index counts from 0, the lines of a script from 1; skipped lines count too, so the
        // number is the one an editor shows.
        action->line = static_cast<int>(index + 1);
        script.m_actions.push_back(*action);
    }
    // A text of blank lines and comments alone is a valid script without actions.
    return script;
}

std::optional<OperatorScript> OperatorScript::load(const QString& path, QString& problem)
{
    constexpr qint64 kLargest = 1024 * 1024;
    QString reason;
    const std::optional<QByteArray> bytes = InputFile::read(path, reason, kLargest);
    if (!bytes) {
        problem = QStringLiteral("the operator script %1 cannot be read (%2; use --operator auto for an unattended run)")
                      .arg(path, reason);
        return std::nullopt;
    }
    // The path serves as the source, so a bad line is reported as PATH:LINE.
    return parse(QString::fromUtf8(*bytes), path, problem);
}

} // namespace workbench
