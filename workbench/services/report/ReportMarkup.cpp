#include "workbench/services/report/ReportMarkup.h"

#include <QList>

#include <algorithm>

namespace workbench {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

std::optional<ReportMarkup::Column> parseColumn(QStringView text)
{
    ReportMarkup::Column column;
    if (text.isEmpty()) return std::nullopt;
    switch (text.front().unicode()) {
    case u'<': column.alignment = ReportMarkup::Alignment::Left; break;
    case u'>': column.alignment = ReportMarkup::Alignment::Right; break;
    case u'^': column.alignment = ReportMarkup::Alignment::Centre; break;
    default: return std::nullopt;
    }
    text = text.sliced(1);
    if (text.startsWith(u'+')) {
        column.plus = true;
        text = text.sliced(1);
        if (text.startsWith(u'!')) {
            column.bang = true;
            text = text.sliced(1);
        }
    }
    // Nine digits at most keep the width inside an int.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    column.width = text.toInt();
    return column;
}

// Walks one header or rows text, collecting lines of cells of runs.
class LineReader {
public:
    explicit LineReader(QStringView text) : text_(text) {}

    std::optional<std::vector<ReportMarkup::Line>> read()
    {
        while (pos_ < text_.size()) {
            if (!step()) return std::nullopt;
        }
        if (!groups_.empty()) return std::nullopt;
        flushRun();
        if (!cell_.runs.empty() || !line_.cells.empty()) endLine();
        return std::move(lines_);
    }

private:
    struct Format {
        bool italic = false;
        bool bold = false;
    };

    bool step()
    {
        const QChar c = text_[pos_];
        if (c == u'{' && opensGroup()) return openGroup();
        if (c == u'}' && !groups_.empty()) {
            flushRun();
            groups_.pop_back();
        } else if (c == u'|' && groups_.empty()) {
            endCell();
        } else if (c == u';' && groups_.empty() && endsLine()) {
            endLine();
            while (pos_ + 1 < text_.size() && isLineBreak(text_[pos_ + 1])) ++pos_;
        } else {
            pending_ += c;
        }
        ++pos_;
        return true;
    }

    bool opensGroup() const
    {
        return pos_ + 2 < text_.size() && text_[pos_ + 1] == u'\\' && isAsciiLetter(text_[pos_ + 2]);
    }

    bool endsLine() const
    {
        return pos_ + 1 == text_.size() || isLineBreak(text_[pos_ + 1]);
    }

    // "{" then control words, then one optional space; an unknown word fails the whole text.
    bool openGroup()
    {
        Format format = current();
        qsizetype p = pos_ + 1;
        while (p + 1 < text_.size() && text_[p] == u'\\' && isAsciiLetter(text_[p + 1])) {
            qsizetype end = p + 1;
            while (end < text_.size() && isAsciiLetter(text_[end])) ++end;
            const QStringView word = text_.sliced(p + 1, end - p - 1);
            if (word == u"i") format.italic = true;
            else if (word == u"b") format.bold = true;
            else return false;
            p = end;
        }
        if (p < text_.size() && text_[p] == u' ') ++p;
        flushRun();
        groups_.push_back(format);
        pos_ = p;
        return true;
    }

    Format current() const { return groups_.empty() ? Format{} : groups_.back(); }

    void flushRun()
    {
        if (pending_.isEmpty()) return;
        const Format format = current();
        cell_.runs.push_back({pending_, format.italic, format.bold});
        pending_.clear();
    }

    void endCell()
    {
        flushRun();
        line_.cells.push_back(std::move(cell_));
        cell_ = {};
    }

    void endLine()
    {
        endCell();
        lines_.push_back(std::move(line_));
        line_ = {};
    }

    QStringView text_;
    qsizetype pos_ = 0;
    std::vector<Format> groups_;
    QString pending_;
    ReportMarkup::Cell cell_;
    ReportMarkup::Line line_;
    std::vector<ReportMarkup::Line> lines_;
};

void joinSurplusCells(ReportMarkup::Line& line, int usedColumns)
{
    if (static_cast<int>(line.cells.size()) <= usedColumns) return;
    ReportMarkup::Cell& last = line.cells[usedColumns - 1];
    for (auto surplus = line.cells.begin() + usedColumns; surplus != line.cells.end(); ++surplus) {
        last.runs.push_back({QStringLiteral("|")});
        last.runs.insert(last.runs.end(), surplus->runs.begin(), surplus->runs.end());
    }
    line.cells.resize(usedColumns);
}

} // namespace

QString ReportMarkup::Cell::plainText() const
{
    QString text;
    for (const Run& run : runs) text += run.text;
    return text;
}

std::optional<std::vector<ReportMarkup::Column>> ReportMarkup::parseColumns(QStringView specification)
{
    if (!specification.endsWith(u';')) return std::nullopt;
    std::vector<Column> columns;
    for (QStringView piece : specification.chopped(1).split(u'|')) {
        const auto column = parseColumn(piece);
        if (!column) return std::nullopt;
        columns.push_back(*column);
    }
    return columns;
}

std::optional<std::vector<ReportMarkup::Line>> ReportMarkup::parseLines(QStringView text)
{
    return LineReader(text).read();
}

std::optional<ReportMarkup::Table> ReportMarkup::parseTable(QStringView specification, QStringView header,
                                                            QStringView rows)
{
    auto columns = parseColumns(specification);
    auto headerLines = parseLines(header);
    auto rowLines = parseLines(rows);
    if (!columns || !headerLines || !rowLines) return std::nullopt;

    Table table{std::move(*columns), std::move(*headerLines), std::move(*rowLines), 0};
    const int columnCount = static_cast<int>(table.columns.size());
    int headerCells = 0;
    for (const Line& line : table.header) headerCells = std::max(headerCells, static_cast<int>(line.cells.size()));
    table.usedColumns = table.header.empty() ? columnCount : std::min(columnCount, headerCells);
    for (Line& line : table.header) joinSurplusCells(line, table.usedColumns);
    for (Line& line : table.rows) joinSurplusCells(line, table.usedColumns);
    return table;
}

int ReportMarkup::variableColumnWidth(int pageWidth)
{
    return (pageWidth - 3360) / 4;
}

QString ReportMarkup::standardColumns(int pageWidth)
{
    return QStringLiteral("<+560|<2240|>+%1|>+%1|^+%1|<+!%1|<+560;").arg(variableColumnWidth(pageWidth));
}

} // namespace workbench
