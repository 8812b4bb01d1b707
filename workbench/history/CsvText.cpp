/*
 * Writes one record as a line of comma-separated text and reads a whole text back into records.
 * parse walks the text once, with flags for being inside quotes, just past a closing quote, or in
 * a record that already has content. Malformed text ends in an exception, so the caller gets all
 * records or none.
 */
#include "workbench/history/CsvText.h"

#include "workbench/history/HistoryError.h"

namespace workbench::history {

namespace {

QString quotedIfNeeded(const QString& field)
{
    const bool plain = !field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r') &&
                       field.trimmed() == field;
    if (plain) return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString CsvText::row(const QStringList& fields)
{
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields) cells.append(quotedIfNeeded(field));
    return cells.join(u',') + QStringLiteral("\r\n");
}

std::vector<CsvText::Record> CsvText::parse(QString text)
{
    // A mark left in place would make the first field non-empty, and a quote after it would no
    // longer open a quoted field.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<Record> records;
    Record record{1, {}};
    QString field;
    int line = 1;
    bool quoted = false;
    bool afterQuote = false;
    bool anything = false;
    const auto endRecord = [&] {
        // The flag keeps records that end in an empty field: "a," gives two fields, and a line
        // with just a pair of quotes gives one empty field, while an empty line gives no record.
        if (anything || !field.isEmpty()) {
            record.fields.append(field);
            records.push_back(record);
        }
        field.clear();
        record = Record{line, {}};
        anything = false;
        afterQuote = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
                afterQuote = true;
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == u',') {
            record.fields.append(field);
            field.clear();
            anything = true;
            afterQuote = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (c == u'\n' || c == u'\r') {
            // The count goes up before endRecord, which stamps it on the record that starts next.
            ++line;
            endRecord();
        } else if (c == u'"' && field.isEmpty() && !afterQuote) {
            quoted = true;
            anything = true;
        } else if (afterQuote) {
            refuse(QStringLiteral("line %1: text after the closing quote of a field").arg(line));
        } else {
            field += c;
        }
    }
    // record.line is where the unclosed record began; line has by now run on to the end of the
    // text.
    if (quoted) refuse(QStringLiteral("line %1: a quoted field is not closed").arg(record.line));
    endRecord();
    return records;
}

} // namespace workbench::history
