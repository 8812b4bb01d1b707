// The report builder's table mark-up: a column specification, a header text and a rows text.
//
// Column specification: columns separated by "|", ended by ";". A column is an alignment sign
// ("<" left, ">" right, "^" centred), optional flags ("+", then optionally "!") and its width in
// decimal digits, in report units (twips of the printable page width).
//     "<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;"
// Header and rows: lines of cells separated by "|". A cell holds plain text and groups: "{" followed
// by the control words "\i" (italic) and "\b" (bold), one optional space, the group's text, "}";
// groups may nest.
//
// Callers copy texts into the mark-up unescaped, so the rules below are chosen to keep every
// character of such a text:
// - A ";" ends a line only as the last character of the text or when a line break (CR or LF)
//   follows it; the line breaks after it are skipped. Any other ";" is text. The last line may
//   lack its ";".
// - "{" opens a group only when a control word follows it; otherwise it is text. "}" outside a group
//   and "\" anywhere but in a group's opening are text. Inside a group "|" and ";" are text.
// - A table uses as many columns as its widest header line has cells (all columns when the header
//   is empty), never more than the column specification has. A line with more cells than that has its
//   surplus cells joined back, with their "|", into the last used column. So a "|" inside a unit
//   text stays in the unit's column.
// What still does not parse (a malformed column specification, a negative width, an unclosed group,
// an unknown control word) leaves the table unparsed: renderers then show its raw texts.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace workbench {

class ReportMarkup {
public:
    enum class Alignment { Left, Right, Centre };

    struct Column {
        Alignment alignment = Alignment::Left;
        bool plus = false; // "+"
        bool bang = false; // "!", only after "+"
        int width = 0;     // report units
    };

    struct Run {
        QString text;
        bool italic = false;
        bool bold = false;
    };

    struct Cell {
        std::vector<Run> runs;
        QString plainText() const;
    };

    struct Line {
        std::vector<Cell> cells;
    };

    struct Table {
        std::vector<Column> columns;
        std::vector<Line> header;
        std::vector<Line> rows;
        // The columns the lines are laid out in (see above); every line has at most this many cells.
        int usedColumns = 0;
    };

    static std::optional<std::vector<Column>> parseColumns(QStringView specification);
    static std::optional<std::vector<Line>> parseLines(QStringView text);
    static std::optional<Table> parseTable(QStringView specification, QStringView header, QStringView rows);

    // The seven-column specification of the plug-in's tables for a page width W: fixed columns of
    // 560, 2240 and 560 and four columns of w = (W - 3360) / 4, truncated toward zero.
    static QString standardColumns(int pageWidth);
    static int variableColumnWidth(int pageWidth);
};

} // namespace workbench
