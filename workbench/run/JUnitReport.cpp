#include "workbench/run/JUnitReport.h"

#include <QXmlStreamWriter>

namespace workbench {

namespace {

QString detail(const ResultRow& row)
{
    QString text = QStringLiteral("value ") + (row.value.isEmpty() ? QStringLiteral("none") : (row.value + u' ' + row.unit).trimmed());
    text += QStringLiteral(", limits ") + (row.limits.isEmpty() ? QStringLiteral("none") : row.limits.join(QStringLiteral(", ")));
    return text;
}

void writeCase(QXmlStreamWriter& xml, const QString& procedure, const QString& name, const ResultRow& row)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), procedure);
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("time"), QString::number(row.seconds, 'f', 3));
    const auto element = [&](const char* tag, const QString& message) {
        xml.writeStartElement(QString::fromLatin1(tag));
        xml.writeAttribute(QStringLiteral("message"), message);
        xml.writeCharacters(detail(row));
        xml.writeEndElement();
    };
    const QString why = row.causeText().isEmpty() ? QString() : QStringLiteral(": ") + row.causeText();
    switch (row.outcome) {
    case Outcome::Passed: break;
    case Outcome::Failed:
        element("failure", QStringLiteral("failed: ") + detail(row) +
                               (row.causes.empty() ? QString() : QStringLiteral("; ") + row.causeText()));
        break;
    // Not judged is not passed: a reader of the file sees it beside the skipped cases.
    case Outcome::Recorded:
        element("skipped", QStringLiteral("recorded, no limit in ") + row.standards.join(QStringLiteral(", ")));
        break;
    case Outcome::NotApplicable: element("skipped", QStringLiteral("not applicable") + why); break;
    case Outcome::CannotMeasure: element("skipped", QStringLiteral("not applicable: the tester cannot measure it") + why); break;
    case Outcome::Skipped: element("skipped", QStringLiteral("skipped") + why); break;
    case Outcome::Aborted: element("error", QStringLiteral("aborted") + why); break;
    case Outcome::NotJudged: element("error", QStringLiteral("not judged") + why); break;
    case Outcome::NotRun: element("error", QStringLiteral("not run") + why); break;
    }
    if (row.outcome == Outcome::Passed) {
        xml.writeTextElement(QStringLiteral("system-out"), detail(row));
    }
    xml.writeEndElement();
}

} // namespace

QByteArray JUnitReport::toXml(const QString& procedure, const std::vector<ResultRow>& rows, const RunSummary& summary)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), procedure);
    const auto both = [&](std::initializer_list<Outcome> outcomes) {
        int number = 0;
        for (const Outcome outcome : outcomes) number += summary.count(outcome) + summary.sequenceCount(outcome);
        return QString::number(number);
    };
    xml.writeAttribute(QStringLiteral("tests"), QString::number(summary.tests() + summary.sequences()));
    xml.writeAttribute(QStringLiteral("failures"), both({Outcome::Failed}));
    xml.writeAttribute(QStringLiteral("errors"), both({Outcome::Aborted, Outcome::NotJudged, Outcome::NotRun}));
    xml.writeAttribute(QStringLiteral("skipped"), both({Outcome::Recorded, Outcome::NotApplicable, Outcome::CannotMeasure,
                                                        Outcome::Skipped}));
    xml.writeAttribute(QStringLiteral("time"), QString::number(summary.seconds, 'f', 3));
    QStringList enclosing;
    for (const ResultRow& row : rows) {
        enclosing.resize(row.depth);
        QStringList path = enclosing;
        path.append(row.sequence ? row.name : QStringLiteral("%1 %2").arg(row.number).arg(row.name));
        // A sequence is a case of its own: its verdict counts as a test's does.
        writeCase(xml, procedure, path.join(QStringLiteral(" / ")), row);
        if (row.sequence) enclosing.append(row.name);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace workbench
