// Comma-separated values as spreadsheets and maintenance systems read and write them (RFC 4180):
// a field with a comma, a quote, a line break or a blank at an end is quoted, quotes doubled;
// lines end in CR LF on writing, in LF or CR LF on reading. A UTF-8 byte order mark at the start
// is dropped.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace workbench::history {

class CsvText {
public:
    struct Record {
        // The line the record starts on, from 1.
        int line = 0;
        QStringList fields;
    };

    static QString row(const QStringList& fields);
    // Every record of `text`; blank lines are skipped. Throws HistoryError (kUsage) "line N: ..."
    // for a quote left open or text after a closing quote.
    static std::vector<Record> parse(QString text);
};

} // namespace workbench::history
