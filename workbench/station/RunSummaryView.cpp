/*
 * Builds the window shown after a run and handles its three buttons. The constructor does nearly
 * all the work: linesOf and warningsOf turn the record and the trend into plain lines, and the
 * widgets are filled from them. Both find the run in the trend by its id; a trend without it gives
 * no warnings and leaves the previous and reference cells empty. Of the run's data only the
 * report's path is kept, for opening and printing, whose failures go to one label. The dialog's
 * result tells the caller what comes next: accepted means the next device.
 */
#include "workbench/station/RunSummaryView.h"

#include "workbench/run/HistoryOutput.h"
#include "workbench/station/StationTexts.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace workbench::station {

namespace {

// Gives a pointer into the trend, good as long as that vector lives unchanged, or null when no run
// has the record's id.
const history::TrendRun* trendRunOf(const RunRecord& record, const std::vector<history::TrendRun>& trend)
{
    const auto found = std::find_if(trend.begin(), trend.end(), [&](const history::TrendRun& run) { return run.run.id == record.info.id; });
    return found == trend.end() ? nullptr : &*found;
}

// A null run is allowed and gives null, so linesOf needs no check of its own when the history has
// no such run.
const history::TrendReading* trendReadingOf(const history::TrendRun* run, const QString& path)
{
    if (!run) return nullptr;
    const auto found = std::find_if(run->readings.begin(), run->readings.end(),
                                    [&](const history::TrendReading& reading) { return reading.reading.elementPath == path; });
    return found == run->readings.end() ? nullptr : &*found;
}

// A missing value gives an empty text, which tells it apart from a measured 0.
QString withUnit(const std::optional<double>& value, const QString& unit)
{
    if (!value) return {};
    return unit.isEmpty() ? history::Trend::numberText(*value) : QStringLiteral("%1 %2").arg(history::Trend::numberText(*value), unit);
}

QString causesText(const std::vector<Cause>& causes)
{
    QStringList texts;
    for (const Cause& cause : causes) texts.append(cause.text);
    return texts.join(QStringLiteral("; "));
}

QTableWidgetItem* cell(const QString& text)
{
    auto item = std::make_unique<QTableWidgetItem>(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The tip repeats the whole text for a column too narrow to show it.
    item->setToolTip(text);
    return item.release();
}

// The order of the headings, of the texts and of the coloured column must agree: Result is column
// 4, counted from 0.
QTableWidget* readingsTable(const std::vector<RunSummaryView::Line>& lines, QWidget* parent)
{
    auto* table = new QTableWidget(static_cast<int>(lines.size()), 6, parent);
    table->setObjectName(QStringLiteral("tblReadings"));
    table->setHorizontalHeaderLabels({StationTexts::text("1301::Test"), StationTexts::text("1302::Reading"),
                                      StationTexts::text("1303::Previous"), StationTexts::text("1304::Reference"),
                                      StationTexts::text("1305::Result"), StationTexts::text("1306::Cause")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const RunSummaryView::Line& line = lines[static_cast<std::size_t>(row)];
        const QStringList texts{line.test, line.reading, line.previous, line.reference, line.result, line.cause};
        for (int column = 0; column < texts.size(); ++column) table->setItem(row, column, cell(texts[column]));
        table->item(row, 4)->setForeground(QColor(RunSummaryView::verdictColour(line.outcome)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

// Serves the large verdict and the Result cells alike. There is no default case: NotJudged and
// NotRun, and a value without a case, reach the neutral colour at the end.
QString RunSummaryView::verdictColour(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed: return QStringLiteral("#1b5e20");
    case Outcome::Failed: return QStringLiteral("#b71c1c");
    case Outcome::Recorded: return QStringLiteral("#01579b");
    case Outcome::NotApplicable:
    case Outcome::CannotMeasure:
    case Outcome::Skipped: return QStringLiteral("#8d6e00");
    case Outcome::Aborted: return QStringLiteral("#6a1b9a");
    case Outcome::NotJudged:
    case Outcome::NotRun: break;
    }
    return QStringLiteral("#455a64");
}

// Walks the rows and their paths by one index, so pathsOf has to give one path per row, sequences
// included. The sequences are passed over, so the result can be shorter than the rows and its
// index is not a row's.
std::vector<RunSummaryView::Line> RunSummaryView::linesOf(const RunRecord& record, const std::vector<history::TrendRun>& trend)
{
    const history::TrendRun* run = trendRunOf(record, trend);
    const std::vector<QString> paths = HistoryOutput::pathsOf(record.rows);
    std::vector<Line> lines;
    for (std::size_t index = 0; index < record.rows.size(); ++index) {
        const ResultRow& row = record.rows[index];
        if (row.sequence) continue;
        Line line;
        // Number 3 and the name Leakage give "3. Leakage"; a row numbered 0 shows its name alone.
        line.test = row.number > 0 ? QStringLiteral("%1. %2").arg(row.number).arg(row.name) : row.name;
        line.reading = row.value.isEmpty() ? QString() : row.unit.isEmpty() ? row.value : QStringLiteral("%1 %2").arg(row.value, row.unit);
        if (const history::TrendReading* reading = trendReadingOf(run, paths[index])) {
            line.previous = withUnit(reading->previous, reading->reading.unit);
            line.reference = withUnit(reading->reference, reading->reading.unit);
        }
        line.outcome = row.outcome;
        line.result = outcomeWord(row.outcome);
        if (row.outcome != Outcome::Passed) line.cause = causesText(row.causes);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Repeats are checked against the run's own warnings only: one that two readings share, but the
// run does not, is listed twice, each time after its reading's name.
QStringList RunSummaryView::warningsOf(const RunRecord& record, const std::vector<history::TrendRun>& trend)
{
    const history::TrendRun* run = trendRunOf(record, trend);
    if (!run) return {};
    QStringList warnings = run->warnings;
    for (const history::TrendReading& reading : run->readings)
        for (const QString& warning : reading.warnings) {
            // The run's own warnings are told once, not again for every reading.
            if (run->warnings.contains(warning)) continue;
            warnings.append(QStringLiteral("%1: %2").arg(reading.reading.name, warning));
        }
    return warnings;
}

// The trend and the record are read here and not kept, so they need not outlive the call.
RunSummaryView::RunSummaryView(const RunRecord& record, const std::vector<history::TrendRun>& trend, QString report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("FRunSummary"));
    setWindowTitle(StationTexts::text("1310::Run summary"));
    auto* rows = new QVBoxLayout(this);

    QString overall = record.summary.overallText();
    if (!overall.isEmpty()) overall[0] = overall[0].toUpper();
    auto* verdict = new QLabel(overall, this);
    verdict->setObjectName(QStringLiteral("lblVerdict"));
    QFont large = verdict->font();
    large.setPointSizeF(large.pointSizeF() * 2.6);
    large.setBold(true);
    verdict->setFont(large);
    verdict->setWordWrap(true);
    verdict->setStyleSheet(QStringLiteral("color: %1;").arg(verdictColour(record.summary.overallOutcome())));
    rows->addWidget(verdict);

    auto* device = new QLabel(StationTexts::text("1311::%%1, %%2, tested by %%3", {record.info.device.identification, record.summary.countsText(),
                                                                                 record.info.technician}),
                              this);
    device->setObjectName(QStringLiteral("lblDevice"));
    device->setWordWrap(true);
    rows->addWidget(device);

    const QStringList warnings = warningsOf(record, trend);
    auto* warningList = new QListWidget(this);
    warningList->setObjectName(QStringLiteral("lstWarnings"));
    warningList->addItems(warnings);
    // The list is made even without warnings, and hidden; its caption is added only when there are
    // some.
    warningList->setVisible(!warnings.isEmpty());
    warningList->setMaximumHeight(fontMetrics().lineSpacing() * 5);
    warningList->setStyleSheet(QStringLiteral("QListWidget { color: #8d4e00; }"));
    if (!warnings.isEmpty()) rows->addWidget(new QLabel(StationTexts::text("1312::Warnings"), this));
    rows->addWidget(warningList);

    rows->addWidget(readingsTable(linesOf(record, trend), this), 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b71c1c;"));
    m_problem->hide();
    rows->addWidget(m_problem);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(StationTexts::text("1313::&Open report"), this);
    open->setObjectName(QStringLiteral("btnOpenReport"));
    auto* printButton = new QPushButton(StationTexts::text("1314::&Print..."), this);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    // Tested once, while the window is built. A run without a report leaves both buttons disabled,
    // so openReport and print start with a path that existed then.
    const bool reported = !m_report.isEmpty() && QFile::exists(m_report);
    open->setEnabled(reported);
    printButton->setEnabled(reported);
    auto* next = new QPushButton(StationTexts::text("1315::&Next device"), this);
    next->setObjectName(QStringLiteral("btnNextDevice"));
    // Enter goes on to the next device unless another button has the focus.
    next->setDefault(true);
    buttons->addWidget(open);
    buttons->addWidget(printButton);
    buttons->addStretch(1);
    buttons->addWidget(next);
    rows->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { openReport(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    // Accepting is what makes the station window clear itself for the next device; closing the
    // dialog any other way rejects it and leaves the tested device open.
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    resize(QSize(fontMetrics().averageCharWidth() * 110, fontMetrics().lineSpacing() * 28));
}

void RunSummaryView::openReport()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_report))) say(StationTexts::text("1316::The desktop could not open the report %%1", {m_report}));
}

// The label stays shown until the window closes; a later problem replaces the text.
void RunSummaryView::say(const QString& problem)
{
    m_problem->setText(problem);
    m_problem->show();
}

// The printer is chosen first and the file read after it, so the paper gets the report as it
// stands at that moment; cancelling reads nothing.
void RunSummaryView::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dialog.exec() != QDialog::Accepted) return;
    QFile file(m_report);
    if (!file.open(QIODevice::ReadOnly)) {
        say(StationTexts::text("1317::The report %%1 cannot be read for printing: %%2", {m_report, file.errorString()}));
        return;
    }
    QTextDocument document;
    // The report is taken as UTF-8. QTextDocument knows a subset of HTML and CSS, so the paper can
    // look plainer than the page in a browser.
    document.setHtml(QString::fromUtf8(file.readAll()));
    document.print(&printer);
}

} // namespace workbench::station
