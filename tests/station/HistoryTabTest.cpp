// The history tab of a device with one run and with thirty: its runs newest first with the
// reference marked, a run's report opened when one was written, and the trend chart of its test
// with a point a run.
#include "StationFixture.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

using namespace workbench;

namespace {

// One size of history. The name becomes the test's name; runs must be at least 1, as the test
// reads row runs - 1.
struct HistoryCase {
    const char* name;
    int runs;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const HistoryCase& historyCase, std::ostream* out)
{
    *out << historyCase.name;
}

// Collects the file URLs the application asks the desktop to open, so that no outside program
// starts. Qt calls the handler by the slot's name, which is why this is a QObject with a slot
// "open".
class ReportOpener : public QObject {
    Q_OBJECT

public:
    ReportOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Taken back before the object is gone, or Qt would keep a handler that no longer exists.
    ~ReportOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class HistoryTabTest : public StationFixture, public ::testing::WithParamInterface<HistoryCase> {};

// Fills the register first, then opens the device by a typed scan and checks table, report button
// and chart in turn. With one run the same row must be both the newest and the reference.
TEST_P(HistoryTabTest, RunsNewestFirstTheReferenceMarkedAndTheTrendChart)
{
    const int runs = GetParam().runs;
    {
        // The scope ends this database object before the station opens its own.
        const std::unique_ptr<history::ResultsDatabase> register_ = database();
        history::DeviceRecord device;
        device.id = QStringLiteral("ESU-7");
        device.manufacturer = QStringLiteral("Vitalis");
        register_->addDevice(device);
        const QDateTime first(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);
        for (int run = 0; run < runs; ++run) {
            // The newest run's report lies beside its results file; the others have none.
            const QString results = path(QStringLiteral("run-%1.results.xml").arg(run));
            if (run == runs - 1) {
                // An empty file is enough, as the test looks at the path that is opened and not at
                // the contents.
                QFile report(path(QStringLiteral("run-%1.html").arg(run)));
                ASSERT_TRUE(report.open(QIODevice::WriteOnly));
            }
            // Runs lie 14 days apart: run 29 starts 406 days after the first, on 2026-02-16. The
            // values rise unevenly, 120 for run 0, 164 for run 4, 125 for run 5 and 189 for run
            // 29, and stay below the limit of 500, so every run passes.
            storeRun(*register_, device.id, first.addDays(14 * run), 120 + 10 * (run % 5) + run, results);
        }
    }
    auto window = openStation();
    auto* scan = child<QLineEdit>(window.get(), "edtScan");
    QTest::keyClicks(scan, QStringLiteral("ESU-7"));
    QTest::keyClick(scan, Qt::Key_Return);
    auto* tabs = child<QTabWidget>(window.get(), "tabDevice");
    tabs->setCurrentWidget(child<QWidget>(window.get(), "pageHistory"));

    auto* table = child<QTableWidget>(window.get(), "tblRuns");
    // Fatal on a mismatch, because the lines below use items of the first and last row without a
    // null check.
    ASSERT_EQ(table->rowCount(), runs);
    EXPECT_TRUE(table->item(0, 0)->text().startsWith(QDate(2025, 1, 6).addDays(14 * (runs - 1)).toString(Qt::ISODate))) << "newest first";
    EXPECT_TRUE(table->item(runs - 1, 0)->text().endsWith(QStringLiteral("(reference)"))) << "the first complete run";

    ReportOpener opener;
    auto* open = child<QPushButton>(window.get(), "btnOpenRunReport");
    // No row was selected by the test, so the history tab itself has to start on the newest run.
    ASSERT_TRUE(open->isEnabled()) << "the newest run has a report";
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls[0].toLocalFile(), path(QStringLiteral("run-%1.html").arg(runs - 1)));
    if (runs > 1) {
        table->selectRow(1);
        EXPECT_FALSE(open->isEnabled()) << "a run without a report";
        EXPECT_FALSE(open->toolTip().isEmpty());
    }

    auto* tests = child<QComboBox>(window.get(), "cboTrendTest");
    // Thirty runs still give one entry, since storeRun writes the same test and lead each time;
    // the caption is made of that reading's name, test id and lead.
    ASSERT_EQ(tests->count(), 1);
    EXPECT_EQ(tests->currentText(), u"Earth leakage - normal condition (test 620, lead 1)");
    auto* view = child<QChartView>(window.get(), "trendChart");
    ASSERT_TRUE(view);
    const QList<QAbstractSeries*> series = view->chart()->series();
    // Looked up by name, so the chart may hold other series in any order.
    const auto reading = std::find_if(series.begin(), series.end(), [](QAbstractSeries* each) { return each->name() == u"reading"; });
    ASSERT_NE(reading, series.end());
    EXPECT_EQ(static_cast<QLineSeries*>(*reading)->count(), runs) << "a point a run";
    savePicture(window.get(), QStringLiteral("station-history-%1").arg(runs));
}

constexpr HistoryCase kHistoryCases[] = {{"OneRun", 1}, {"ThirtyRuns", 30}};

// The last argument names the instances after their case, giving OneRun and ThirtyRuns in place of
// 0 and 1; GoogleTest needs these names to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Runs, HistoryTabTest, ::testing::ValuesIn(kHistoryCases),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

} // namespace

#include "HistoryTabTest.moc"
