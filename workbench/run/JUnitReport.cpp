/*
 * Writes a run's record as JUnit XML into a byte array. toXml() first ties the failed expectations
 * to the first row of their element, then writes the suite's counts, which as attributes must
 * precede its children, then the properties and one writeCase() per row. The counts come from the
 * summary but the cases from the rows, so moving an outcome to another tag in writeCase() needs
 * the same move in the lists given to both().
 */
#include "workbench/run/JUnitReport.h"

#include <QSysInfo>
#include <QXmlStreamWriter>

#include <map>

namespace workbench {

namespace {

// A missing reading or missing limits read "none", so both parts are there in every text: 624 in
// uA gives "value 624 uA, limits ...", an empty value "value none, limits ...". trimmed() takes
// off the space left by an empty unit.
QString detail(const ResultRow& row)
{
    QString text = QStringLiteral("value ") + (row.value.isEmpty() ? QStringLiteral("none") : (row.value + u' ' + row.unit).trimmed());
    text += QStringLiteral(", limits ") + (row.limits.isEmpty() ? QStringLiteral("none") : row.limits.join(QStringLiteral(", ")));
    return text;
}

// What failed the row: the limits its reading lies outside of, else (a verdict the limits alone do
// not explain) all of them.
QString failureText(const ResultRow& row)
{
    const QStringList outside = row.exceeded();
    QString text = QStringLiteral("failed: ") +
                   (outside.isEmpty() ? detail(row)
                                      : QStringLiteral("value %1, outside %2").arg((row.value + u' ' + row.unit).trimmed(),
                                                                                    outside.join(QStringLiteral(", "))));
    if (!row.causes.empty()) text += QStringLiteral("; ") + row.causeText();
    return text;
}

// An empty field still gets its property, with an empty value. The operator is the exception: an
// empty mode is written as "person". The unit is added only to a calibration that is there, so it
// never stands alone.
void writeProperties(QXmlStreamWriter& xml, const RunInfo& info)
{
    const std::pair<const char*, QString> properties[] = {
        {"device", info.device.identification},
        {"tester type", info.testerType},
        {"serial number", info.serialNumber},
        {"firmware", info.firmware},
        {"lead calibration", info.calibration.isEmpty() ? QString() : info.calibration + QStringLiteral(" mOhm")},
        {"standards", info.standards.join(QStringLiteral(", "))},
        {"operator", info.operatorMode.isEmpty() ? QStringLiteral("person") : info.operatorMode},
        {"procedure file", info.procedureFile},
    };
    xml.writeStartElement(QStringLiteral("properties"));
    for (const auto& [name, value] : properties) {
        xml.writeEmptyElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(name));
        xml.writeAttribute(QStringLiteral("value"), value);
    }
    xml.writeEndElement();
}

void writeCase(QXmlStreamWriter& xml, const QString& procedure, const QString& name, const ResultRow& row,
               const QStringList& expectations)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), procedure);
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("time"), QString::number(row.seconds, 'f', 3));
    // The message is the short reason, the body the reading with its limits; the writer escapes
    // both.
    const auto element = [&](const char* tag, const QString& message, const QString& text) {
        xml.writeStartElement(QString::fromLatin1(tag));
        xml.writeAttribute(QStringLiteral("message"), message);
        xml.writeCharacters(text);
        xml.writeEndElement();
    };
    // Empty without causes, so the message is a plain "not run" and ends in no stray colon.
    const QString why = row.causeText().isEmpty() ? QString() : QStringLiteral(": ") + row.causeText();
    switch (row.outcome) {
    case Outcome::Passed: break;
    case Outcome::Failed: element("failure", failureText(row), detail(row)); break;
    // Not judged is not passed: a reader of the file sees it beside the skipped cases.
    case Outcome::Recorded:
        element("skipped", QStringLiteral("recorded, no limit in ") + row.standards.join(QStringLiteral(", ")), detail(row));
        break;
    case Outcome::NotApplicable: element("skipped", QStringLiteral("not applicable") + why, detail(row)); break;
    case Outcome::CannotMeasure:
        element("skipped", QStringLiteral("not applicable: the tester cannot measure it") + why, detail(row));
        break;
    case Outcome::Skipped: element("skipped", QStringLiteral("skipped") + why, detail(row)); break;
    case Outcome::Aborted: element("error", QStringLiteral("aborted") + why, detail(row)); break;
    case Outcome::NotJudged: element("error", QStringLiteral("not judged") + why, detail(row)); break;
    case Outcome::NotRun: element("error", QStringLiteral("not run") + why, detail(row)); break;
    }
    // These come on top of the outcome's own element: a failed row with one failed expectation
    // holds two failure elements, and a passed row can hold one too.
    for (const QString& expectation : expectations) element("failure", expectation, detail(row));
    if (row.outcome == Outcome::Passed) xml.writeTextElement(QStringLiteral("system-out"), detail(row));
    xml.writeEndElement();
}

} // namespace

QByteArray JUnitReport::toXml(const RunRecord& record)
{
    const RunInfo& info = record.info;
    const RunSummary& summary = record.summary;
    // The failed expectations of each element, on the case of its first row.
    std::map<std::size_t, QStringList> expectations;
    // Keyed by row, so several messages of one element gather in one entry, and the loop over the
    // rows finds them by its index.
    for (const RunRecord::Expectation& expectation : record.expectations)
        if (expectation.index < record.elements.size())
            expectations[record.elements[expectation.index].firstRow].append(expectation.message);
    // Counts cases, not messages, and leaves out rows the summary already counts as failed. With
    // one failed test, and failed expectations on it and on a passed test, failures is 1 + 1 = 2,
    // although three failure elements are written.
    int expectationFailures = 0;
    for (const auto& [row, messages] : expectations)
        if (record.rows[row].outcome != Outcome::Failed) ++expectationFailures;

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeStartElement(QStringLiteral("testsuite"));
    const QString& device = info.device.identification;
    xml.writeAttribute(QStringLiteral("name"), device.isEmpty() ? info.procedure : QStringLiteral("%1 (%2)").arg(info.procedure, device));
    // Adds tests and sequences, as each has a case: 5 tests and 2 sequences make 7 in "tests", and
    // the other counts must cover the same cases.
    const auto both = [&](std::initializer_list<Outcome> outcomes) {
        int number = 0;
        for (const Outcome outcome : outcomes) number += summary.count(outcome) + summary.sequenceCount(outcome);
        return number;
    };
    xml.writeAttribute(QStringLiteral("tests"), QString::number(summary.tests() + summary.sequences()));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(both({Outcome::Failed}) + expectationFailures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(both({Outcome::Aborted, Outcome::NotJudged, Outcome::NotRun})));
    xml.writeAttribute(QStringLiteral("skipped"), QString::number(both({Outcome::Recorded, Outcome::NotApplicable,
                                                                         Outcome::CannotMeasure, Outcome::Skipped})));
    xml.writeAttribute(QStringLiteral("time"), QString::number(summary.seconds, 'f', 3));
    // A record without a valid start gets the present time, so the timestamp is never empty.
    const QDateTime started = info.started.isValid() ? info.started : QDateTime::currentDateTimeUtc();
    xml.writeAttribute(QStringLiteral("timestamp"), started.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    const QString host = QSysInfo::machineHostName();
    xml.writeAttribute(QStringLiteral("hostname"), host.isEmpty() ? QStringLiteral("localhost") : host);
    writeProperties(xml, info);
    QStringList enclosing;
    for (std::size_t index = 0; index < record.rows.size(); ++index) {
        const ResultRow& row = record.rows[index];
        // Cutting the list to the row's depth drops the sequences that have ended. After "Leakage
        // currents" at depth 0 it holds one name; test 4 at depth 1 keeps it and becomes "Leakage
        // currents / 4 ...", and a next row at depth 0 empties it.
        enclosing.resize(row.depth);
        QStringList path = enclosing;
        path.append(row.sequence ? row.name : QStringLiteral("%1 %2").arg(row.number).arg(row.name));
        // A sequence is a case of its own: its verdict counts as a test's does.
        const auto own = expectations.find(index);
        writeCase(xml, info.procedure, path.join(QStringLiteral(" / ")), row, own == expectations.end() ? QStringList() : own->second);
        if (row.sequence) enclosing.append(row.name);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace workbench
