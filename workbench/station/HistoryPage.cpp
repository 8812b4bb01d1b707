/*
 * Lists the runs of one device in a table and charts the readings of one test over them. showRuns
 * takes the whole trend, fills the table and the test box from it and keeps it in m_trend, so that
 * a row's number in the table is also the index of its run there. Choosing a row looks for that
 * run's report on the disk and sets the report button by it; choosing a test builds a new chart.
 */
#include "workbench/station/HistoryPage.h"

#include "workbench/charts/TrendChart.h"
#include "workbench/station/StationTexts.h"

#include <QChartView>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace workbench::station {

namespace {

constexpr const char* kRunResultsSuffix = ".results.xml";

// The cell can be selected but not edited. The table owns it once setItem has taken it, hence the
// release.
QTableWidgetItem* runCell(const QString& text)
{
    auto item = std::make_unique<QTableWidgetItem>(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item.release();
}

// Trimming drops the space that the join leaves when type or serial is empty; with both empty the
// cell is blank.
QString testerOf(const history::RunRecord& run)
{
    return QStringList{run.testerType, run.testerSerial}.join(u' ').trimmed();
}

} // namespace

// The signals are connected before clear() runs at the end, which needs every widget built above
// it: it sets the button's state and puts the first line of text into m_chartPlace.
HistoryPage::HistoryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageHistory"));
    auto* rows = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter);
    auto* topRows = new QVBoxLayout(top);
    topRows->setContentsMargins(0, 0, 0, 0);
    m_runs = new QTableWidget(0, 5, top);
    m_runs->setObjectName(QStringLiteral("tblRuns"));
    m_runs->setHorizontalHeaderLabels({StationTexts::text("1501::Started"), StationTexts::text("1502::Verdict"),
                                       StationTexts::text("1503::State"), StationTexts::text("1504::Technician"),
                                       StationTexts::text("1505::Tester")});
    m_runs->verticalHeader()->hide();
    m_runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runs->horizontalHeader()->setStretchLastSection(true);
    m_runs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_runs->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + fontMetrics().height() / 2);
    // Five runs in view at least.
    m_runs->setMinimumHeight(m_runs->verticalHeader()->defaultSectionSize() * 6 + fontMetrics().height() * 2);
    topRows->addWidget(m_runs, 1);
    auto* runButtons = new QHBoxLayout;
    m_openReport = new QPushButton(StationTexts::text("1506::&Open report"), top);
    m_openReport->setObjectName(QStringLiteral("btnOpenRunReport"));
    runButtons->addWidget(m_openReport);
    runButtons->addStretch(1);
    topRows->addLayout(runButtons);

    auto* bottom = new QWidget(splitter);
    auto* bottomRows = new QVBoxLayout(bottom);
    bottomRows->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    auto* label = new QLabel(StationTexts::text("1507::&Trend of"), bottom);
    m_tests = new QComboBox(bottom);
    m_tests->setObjectName(QStringLiteral("cboTrendTest"));
    m_tests->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_tests);
    choice->addWidget(label);
    choice->addWidget(m_tests, 1);
    bottomRows->addLayout(choice);
    m_chartPlace = new QVBoxLayout;
    bottomRows->addLayout(m_chartPlace, 1);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    rows->addWidget(splitter);

    connect(m_tests, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
    connect(m_openReport, &QPushButton::clicked, this, [this] { openChosenReport(); });
    connect(m_runs, &QTableWidget::itemSelectionChanged, this, [this] { chooseRun(); });
    clear();
}

// With "a1.results.xml" the base is "a1", and "a1.html" and then "a1.pdf" are looked for. The disk
// is asked at each call, so the answer can change while the page is open.
QString HistoryPage::reportOf(const QString& resultsFile)
{
    // Without this check a name with another ending would lose twelve characters that are not the
    // suffix.
    if (!resultsFile.endsWith(QLatin1String(kRunResultsSuffix))) return {};
    const QString base = resultsFile.chopped(static_cast<qsizetype>(qstrlen(kRunResultsSuffix)));
    for (const char* suffix : {".html", ".pdf"})
        if (QFile::exists(base + QLatin1String(suffix))) return base + QLatin1String(suffix);
    return {};
}

void HistoryPage::clear()
{
    showRuns({});
}

// m_trend is replaced before the table changes, because selection signals sent meanwhile reach
// chooseRun, which indexes m_trend by the table's row.
void HistoryPage::showRuns(std::vector<history::TrendRun> trend)
{
    m_trend = std::move(trend);
    m_runs->setRowCount(static_cast<int>(m_trend.size()));
    for (int row = 0; row < static_cast<int>(m_trend.size()); ++row) {
        const history::TrendRun& run = m_trend[static_cast<std::size_t>(row)];
        QString started = run.run.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        if (run.isReference) started += QStringLiteral("  (%1)").arg(StationTexts::text("1508::reference"));
        const QStringList texts{started, run.run.verdict, run.run.state, run.run.technician, testerOf(run.run)};
        for (int column = 0; column < texts.size(); ++column) m_runs->setItem(row, column, runCell(texts[column]));
    }
    m_runs->resizeColumnsToContents();
    {
        // Clearing the box and adding its first item both change its index, and each change would
        // draw a chart. The signals are held back and showChart is called once at the end.
        const QSignalBlocker quiet(m_tests);
        m_tests->clear();
        for (const charts::TrendSeries::Test& test : charts::TrendSeries::testsOf(m_trend)) m_tests->addItem(test.title, test.key);
    }
    m_tests->setEnabled(m_tests->count() > 0);
    if (!m_trend.empty()) m_runs->selectRow(0);
    // Called by hand because the selection signal stays out when there are no runs, or when row 0
    // was selected already and now holds another run.
    chooseRun();
    showChart();
}

void HistoryPage::chooseRun()
{
    const int row = m_runs->currentRow();
    const bool chosen = row >= 0 && row < static_cast<int>(m_trend.size()) && !m_runs->selectedItems().isEmpty();
    const QString report = chosen ? reportOf(m_trend[static_cast<std::size_t>(row)].run.resultsFile) : QString();
    m_openReport->setEnabled(!report.isEmpty());
    m_openReport->setToolTip(chosen && report.isEmpty() ? StationTexts::text("1509::No report was written for this run") : report);
}

void HistoryPage::openChosenReport()
{
    const int row = m_runs->currentRow();
    if (row < 0 || row >= static_cast<int>(m_trend.size())) return;
    // Looked up again, since the file may have gone after the row was chosen; then nothing is
    // opened.
    const QString report = reportOf(m_trend[static_cast<std::size_t>(row)].run.resultsFile);
    if (!report.isEmpty() && !QDesktopServices::openUrl(QUrl::fromLocalFile(report)))
        m_openReport->setToolTip(StationTexts::text("1511::The desktop could not open the report %%1", {report}));
}

// m_chart owns the view although the page is its parent: as a member it is deleted before the page
// deletes its children, and a deleted child leaves its parent, so it is freed once. Assigning a
// new view deletes the old one.
void HistoryPage::showChart()
{
    if (m_chart) m_chartPlace->removeWidget(m_chart.get());
    if (m_tests->currentIndex() < 0) {
        auto none = std::make_unique<QLabel>(StationTexts::text("1510::No readings to chart yet"), this);
        none->setObjectName(QStringLiteral("lblNoTrend"));
        none->setAlignment(Qt::AlignCenter);
        m_chart = std::move(none);
    } else {
        const charts::TrendChart chart(charts::TrendSeries::of(m_trend, m_tests->currentData().toString()));
        m_chart = chart.view(this);
    }
    // Room for the axes' labels, the title and the legend.
    m_chart->setMinimumHeight(fontMetrics().lineSpacing() * 17);
    m_chartPlace->addWidget(m_chart.get(), 1);
}

} // namespace workbench::station
