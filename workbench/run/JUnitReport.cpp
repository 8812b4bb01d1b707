/*
 * Turns the rows of a run into one XML document in memory. The suite's totals come from the
 * summary and the test cases from the rows, so both must describe the same run. Sequence rows give
 * no test case; they only supply the names put before the tests below them.
 */
#include "workbench/run/JUnitReport.h"

#include <QXmlStreamWriter>

namespace workbench {

namespace {

// For value 5.1, unit V and limits 4.9 and 5.2 this gives "value 5.1 V, limits 4.9, 5.2"; without
// value and limits it gives "value none, limits none".
QString detail(const ResultRow& row)
{
    QString text = QStringLiteral("value ") + (row.value.isEmpty() ? QStringLiteral("none") : row.value + u' ' + row.unit);
    text += QStringLiteral(", limits ") + (row.limits.isEmpty() ? QStringLiteral("none") : row.limits.join(QStringLiteral(", ")));
    return text;
}

void writeCase(QXmlStreamWriter& xml, const QString& procedure, const QString& name, const ResultRow& row)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), procedure);
    xml.writeAttribute(QStringLiteral("name"), name);
    // Fixed notation with three decimals, so 1.5 seconds becomes "1.500" in any locale.
    xml.writeAttribute(QStringLiteral("time"), QString::number(row.seconds, 'f', 3));
    // The attribute has to be written before the text, as the writer closes the start tag at the
    // first characters.
    const auto element = [&](const char* tag, const QString& message) {
        xml.writeStartElement(QString::fromLatin1(tag));
        xml.writeAttribute(QStringLiteral("message"), message);
        xml.writeCharacters(detail(row));
        xml.writeEndElement();
    };
    switch (row.outcome) {
    case Outcome::Passed: break;
    case Outcome::Failed: element("failure", QStringLiteral("failed: ") + detail(row)); break;
    case Outcome::NotApplicable: element("skipped", QStringLiteral("not applicable")); break;
    case Outcome::Skipped: element("skipped", QStringLiteral("skipped")); break;
    case Outcome::Aborted: element("error", QStringLiteral("aborted")); break;
    case Outcome::NotRun: element("error", QStringLiteral("not run")); break;
    }
    // A passed test has no child element to carry its value and limits, so they go to system-out.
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
    xml.writeAttribute(QStringLiteral("tests"), QString::number(summary.tests()));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(summary.count(Outcome::Failed)));
    // Grouped as in writeCase, so that totals and elements agree: one aborted and two not run make
    // three errors.
    xml.writeAttribute(QStringLiteral("errors"),
                       QString::number(summary.count(Outcome::Aborted) + summary.count(Outcome::NotRun)));
    xml.writeAttribute(QStringLiteral("skipped"),
                       QString::number(summary.count(Outcome::NotApplicable) + summary.count(Outcome::Skipped)));
    xml.writeAttribute(QStringLiteral("time"), QString::number(summary.seconds, 'f', 3));
    QStringList enclosing;
    for (const ResultRow& row : rows) {
        // Cuts the list back to the names above this row. After sequence "Leads" at depth 0, test
        // 3 "Offset" at depth 1 becomes "Leads / 3 Offset"; the next row at depth 0 starts from an
        // empty list. A sequence must therefore come before its rows.
        enclosing.resize(row.depth);
        if (row.sequence) {
            enclosing.append(row.name);
            continue;
        }
        QStringList path = enclosing;
        path.append(QStringLiteral("%1 %2").arg(row.number).arg(row.name));
        writeCase(xml, procedure, path.join(QStringLiteral(" / ")), row);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace workbench
