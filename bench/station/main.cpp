// Figures of the station window at a workshop's size, printed as JSON, each beside a bare Qt
// model/view (or chart) doing the same work in the same run:
//   open          the window made and shown on a register of 20,000 devices never tested (all
//                 due), to its first picture (<= 300 ms), beside a QStandardItemModel filled from
//                 the same rows by raw SQL in a QTableView
//   search        each key of an asset number typed into the search, to the list's repaint
//                 (p99 <= 16 ms), beside a QSortFilterProxyModel's fixed-string filter over the
//                 bare model
//   trend_chart   the trend chart of one test over 100 runs drawn (<= 50 ms, the median of the
//                 repetitions), beside a bare QChart of one line of the same points
//   input_latency a synthetic key event posted to the active window every 20 ms while the station
//                 runs a device's procedure in the guide windows against vorn-sim (p99 <= 16 ms),
//                 beside the same with the station idle
//
//   station_bench [--devices N] [--repetitions N] [--scale S]
// Offscreen unless QT_QPA_PLATFORM says otherwise. Exit code 1 when a figure misses its target.
#include "SimulatorLog.h"
#include "Technician.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/RunFigures.h"
#include "bench/support/Verdict.h"

#include "workbench/app/HostRegistration.h"
#include "workbench/charts/TrendChart.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/station/StationWindow.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <QValueAxis>

#include <functional>
#include <map>

using namespace workbench;

namespace {

// Longer than the 16 ms target, so while the figure is met a probe has normally been delivered
// before the next is posted.
constexpr int kProbeIntervalMs = 20;
constexpr int kTrendRuns = 100;
// Typed in lower case although deviceId writes "INV-", so the search has to ignore case to find
// anything. Nine keys give nine samples a round. With 20,000 devices the full text matches
// INV-01234 alone; a register of fewer than 1,235 devices doesn't hold that number.
const QString kTyped = QStringLiteral("inv-01234");

// The time covers everything work does, including the destruction of its own locals. Callers that
// build a window inside the lambda therefore time its teardown too, on the station's side and the
// bare side alike.
double milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Everything the window system has to do now, done: events, layouts and the paint.
void settle(QWidget& window)
{
    QCoreApplication::processEvents();
    // grab() renders the widget into a pixmap before it returns, so the painting falls inside the
    // caller's timing even when the platform has not asked for a repaint yet.
    window.grab();
}

QString deviceId(int index)
{
    // Padded to five digits so that ordering by text is ordering by number, up to 99,999: index
    // 1234 gives "INV-01234", the number kTyped spells.
    return QStringLiteral("INV-%1").arg(index, 5, 10, QLatin1Char('0'));
}

void fillRegister(history::ResultsDatabase& database, int devices)
{
    std::vector<history::DeviceRecord> records;
    records.reserve(static_cast<std::size_t>(devices));
    // Values follow from the index alone, so each run of the bench gets the same register. Device
    // 1234, for example, is a Vitalis "Pump 12" in "Ward 34". No test date is set here.
    for (int i = 0; i < devices; ++i) {
        history::DeviceRecord device;
        device.id = deviceId(i);
        device.manufacturer = i % 2 ? QStringLiteral("Medica") : QStringLiteral("Vitalis");
        device.model = QStringLiteral("Pump %1").arg(i % 13);
        device.location = QStringLiteral("Ward %1").arg(i % 40);
        records.push_back(device);
    }
    database.importDevices(records);
}

// The bare model/view: the same columns read by raw SQL into a QStandardItemModel.
std::unique_ptr<QStandardItemModel> bareModel(history::ResultsDatabase& database)
{
    auto model = std::make_unique<QStandardItemModel>(0, 7);
    QSqlQuery query(database.connection());
    // The rows are read once from first to last, so the query need not keep those already passed.
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT id, manufacturer, model, type, location, last_tested FROM devices ORDER BY id"));
    while (query.next()) {
        QList<QStandardItem*> row;
        row.append(new QStandardItem(query.value(0).toString()));
        // The model's columns are not in the query's order: id, a fixed status text and
        // last_tested (query column 5) come first, then query columns 1 to 4, seven in all. The
        // status is constant because no device in the register has been tested at this point.
        row.append(new QStandardItem(QStringLiteral("never tested")));
        row.append(new QStandardItem(query.value(5).toString()));
        for (int column = 1; column <= 4; ++column) row.append(new QStandardItem(query.value(column).toString()));
        // The model takes ownership of the row's items, so nothing here deletes them.
        model->appendRow(row);
    }
    return model;
}

// The view does not own the model, which has to outlive it. Callers declare the model first, so
// that locals going in reverse order destroy the view before it.
std::unique_ptr<QTableView> bareView(QAbstractItemModel* model)
{
    auto view = std::make_unique<QTableView>();
    // With fixed row heights the header does not measure the contents of the rows, which would
    // otherwise add to the bare side's time on a large model.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setModel(model);
    view->resize(1000, 700);
    return view;
}

QJsonObject openFigure(history::ResultsDatabase& database, int repetitions, Verdict& verdict)
{
    std::vector<double> station;
    std::vector<double> bare;
    // The two sides take turns within each round, so a slow spell of the machine falls on both
    // rather than on one. Each round builds its window and model anew; nothing is carried over
    // from the last.
    for (int round = 0; round < repetitions; ++round) {
        station.push_back(milliseconds([] {
            station::StationWindow window({});
            window.show();
            settle(window);
        }));
        bare.push_back(milliseconds([&database] {
            const std::unique_ptr<QStandardItemModel> model = bareModel(database);
            const std::unique_ptr<QTableView> view = bareView(model.get());
            view->show();
            settle(*view);
        }));
    }
    QJsonObject figure{{"station_ms", RunFigures::spread(station)}, {"bare_model_view_ms", RunFigures::spread(bare)},
                       {"target_ms", 300}};
    // Judged by the median, so a single slow opening does not fail the figure. The bare side is
    // only reported, never judged.
    verdict.require(figure, RunFigures::percentile(station, 0.5) <= 300);
    return figure;
}

QJsonObject searchFigure(history::ResultsDatabase& database, int repetitions, Verdict& verdict)
{
    std::vector<double> station;
    std::vector<double> bare;
    station::StationWindow window({});
    window.show();
    settle(window);
    // Both names have to match the object names set in the station window; findChild returns null
    // for a name it does not find.
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    auto* list = window.findChild<QTableView*>(QStringLiteral("tblWorklist"));
    const std::unique_ptr<QStandardItemModel> model = bareModel(database);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    // Column -1 makes the filter look in all columns, not just the id.
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    const std::unique_ptr<QTableView> view = bareView(&proxy);
    view->show();
    settle(*view);
    for (int round = 0; round < repetitions; ++round) {
        // Each round starts from an empty search and the full list. The clearing and its repaint
        // stay outside the timing.
        search->clear();
        settle(window);
        for (const QChar key : kTyped)
            station.push_back(milliseconds([&] {
                // keyClick delivers the key before it returns, and repaint() paints at once where
                // update() would wait for the event loop. The sample thus holds both the handling
                // of the key and the drawing of the list.
                QTest::keyClick(search, key.toLatin1());
                list->viewport()->repaint();
            }));
        QString typed;
        for (const QChar key : kTyped) {
            typed += key;
            bare.push_back(milliseconds([&] {
                // The proxy is given the whole text so far ("i", "in", "inv" and so on), as a
                // search field would hold it after the same key.
                proxy.setFilterFixedString(typed);
                view->viewport()->repaint();
            }));
        }
        // Takes the filter off, untimed, so the next round's first key again filters all rows.
        proxy.setFilterFixedString({});
    }
    QJsonObject figure{{"station_ms_per_key", RunFigures::spread(station)}, {"bare_proxy_ms_per_key", RunFigures::spread(bare)},
                       {"target_p99_ms", 16}};
    verdict.require(figure, RunFigures::percentile(station, 0.99) <= 16);
    return figure;
}

std::vector<history::TrendRun> hundredRuns()
{
    std::vector<history::StoredRun> newestFirst;
    const QDateTime first(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < kTrendRuns; ++i) {
        // Runs are 30 days apart, in UTC so that no clock change shifts them.
        history::StoredRun stored;
        stored.run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        stored.run.started = first.addDays(30 * i);
        stored.run.state = QStringLiteral("complete");
        history::Reading reading;
        reading.elementPath = QStringLiteral("1");
        reading.testId = 620;
        reading.lead = 1;
        reading.name = QStringLiteral("Earth leakage");
        // Scattered but repeatable values from 150 to 239: runs 0, 1, 2 and 3 give 150, 187, 224
        // and 171. All lie below the limit of 500.
        reading.value = QString::number(150 + (i * 37) % 90);
        reading.unit = QStringLiteral("uA");
        reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, 500.0, QStringLiteral("uA")}};
        reading.status = 1;
        stored.readings.push_back(reading);
        // Runs are made oldest first and each is put at the front, which leaves the newest at the
        // front and the oldest at the back.
        newestFirst.insert(newestFirst.begin(), stored);
    }
    return history::Trend::of(newestFirst, newestFirst.back().run.id, {});
}

std::unique_ptr<QChartView> bareChart(const charts::TrendSeries& series)
{
    auto* line = new QLineSeries;
    // A date axis expects its values as milliseconds since the epoch.
    for (const charts::TrendPoint& point : series.points) line->append(static_cast<double>(point.time.toMSecsSinceEpoch()), point.value);
    auto* chart = new QChart;
    // The chart takes ownership of the series and the axes, and the view of the chart, so the
    // returned view frees them all. The axes have to be added to the chart before the line can be
    // attached to them.
    chart->addSeries(line);
    auto* x = new QDateTimeAxis;
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
    auto view = std::make_unique<QChartView>(chart);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QJsonObject chartFigure(int repetitions, Verdict& verdict)
{
    // The two calls make runs with different random ids. That does no harm, as the key is taken
    // from a reading, and the readings are the same in both.
    const charts::TrendSeries series = charts::TrendSeries::of(hundredRuns(), history::Trend::keyOf(hundredRuns().front().readings.front().reading, 0));
    std::vector<double> trend;
    std::vector<double> bare;
    for (int round = 0; round < repetitions; ++round) {
        trend.push_back(milliseconds([&series] {
            const std::unique_ptr<QChartView> view = charts::TrendChart(series).view();
            view->resize(800, 500);
            view->show();
            settle(*view);
        }));
        bare.push_back(milliseconds([&series] {
            const std::unique_ptr<QChartView> view = bareChart(series);
            view->resize(800, 500);
            view->show();
            settle(*view);
        }));
    }
    QJsonObject figure{{"trend_chart_ms", RunFigures::spread(trend)}, {"bare_chart_ms", RunFigures::spread(bare)},
                       {"points", static_cast<int>(series.points.size())}, {"target_ms", 50}};
    verdict.require(figure, RunFigures::percentile(trend, 0.5) <= 50);
    return figure;
}

// Posts a key event to the active window every 20 ms and times each from its posting to its
// delivery, seen by an application-wide filter.
class Prober : public QObject {
public:
    Prober()
    {
        // Installed on the application, the filter sees a probe whichever widget it was posted to,
        // including windows opened later.
        qApp->installEventFilter(this);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kProbeIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { post(); });
        m_timer.start();
    }
    // Removed before the members are destroyed, so no event reaches the filter while its map is
    // going.
    ~Prober() override { qApp->removeEventFilter(this); }

    std::vector<double> latencies;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Everything but F24 passes untouched. Each F24 is swallowed, so probes never act on the
        // windows measured, and one whose number is not in the map leaves no sample.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F24) return false;
        const auto posted = m_posted.find(static_cast<QKeyEvent*>(event)->text());
        if (posted == m_posted.end()) return true;
        latencies.push_back(1000 * (monotonicSeconds() - posted->second));
        m_posted.erase(posted);
        return true;
    }

private:
    void post()
    {
        // A modal window is preferred because it is the one taking input while it is open. With no
        // window to aim at, the tick is skipped and uses up no number.
        QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        if (!target) return;
        const QString name = QString::number(++m_count);
        // The number travels as the event's text and finds the posting time again on delivery. A
        // probe whose target is destroyed first is never delivered and gives no sample.
        m_posted[name] = monotonicSeconds();
        // Posted, not sent: sendEvent would deliver at once, whereas a posted event waits behind
        // the work already queued, and that wait is what is measured. The event queue owns the
        // event and deletes it.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier, name));
    }

    QTimer m_timer;
    std::map<QString, double> m_posted;
    int m_count = 0;
};

QJsonObject latencyFigure(history::ResultsDatabase& database, const QString& folder, Verdict& verdict)
{
    history::DeviceRecord device;
    device.id = QStringLiteral("BENCH-RUN");
    device.procedure = QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/class1-bf-stepwise.xml");
    database.addDevice(device);
    station::StationOptions options;
    options.simulate = true;
    options.simulatorLog = folder + QStringLiteral("/sim.log");
    station::StationWindow window(options);
    window.show();
    settle(window);
    window.openDevice(device.id);

    std::vector<double> idle;
    {
        // Lives only in this block. Both probers number from 1, so two alive together would take
        // each other's probes for their own.
        Prober prober;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        idle = prober.latencies;
    }
    std::vector<double> busy;
    {
        Technician technician;
        technician.onSummary = [](QWidget* summary) {
            // The click is left to the event loop, so it comes after this callback has returned.
            // The button is also the timer's context: if it is destroyed first, nothing is
            // clicked.
            QTimer::singleShot(0, summary->findChild<QPushButton*>(QStringLiteral("btnNextDevice")), &QPushButton::click);
        };
        Prober prober;
        window.findChild<QPushButton*>(QStringLiteral("btnStart"))->click();
        // Read as soon as click() returns, so the samples are the probes delivered by event loops
        // running inside the click.
        busy = prober.latencies;
    }
    QJsonObject figure{{"while_running_ms", RunFigures::spread(busy)}, {"idle_ms", RunFigures::spread(idle)}, {"target_p99_ms", 16}};
    // Without a single sample there is nothing to judge, and the figure counts as missed.
    verdict.require(figure, !busy.empty() && RunFigures::percentile(busy, 0.99) <= 16);
    return figure;
}

// Runs the application and returns its exit code, or -1 when it does not start or takes longer
// than 60 seconds. It inherits this process's environment, so the variables main sets have to be
// in place first.
int velmo(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMO_APP_PATH), arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv,
                           {QCommandLineOption(QStringLiteral("devices"), QStringLiteral("devices in the register (20000)"),
                                               QStringLiteral("N"), QStringLiteral("20000")),
                            QCommandLineOption(QStringLiteral("repetitions"), QStringLiteral("repetitions of each figure (20)"),
                                               QStringLiteral("N"), QStringLiteral("20")),
                            QCommandLineOption(QStringLiteral("scale"), QStringLiteral("VORN_TIME_SCALE of the run (0.1)"),
                                               QStringLiteral("S"), QStringLiteral("0.1"))});
    if (!bench.valid()) return 1;
    try {
        // Set before the application is run and the database opened, so that both work in the
        // bench's temporary folder.
        qputenv("XDG_DATA_HOME", (bench.folder() + QStringLiteral("/data")).toLocal8Bit());
        qunsetenv("VELMO_RESULTS_DB");
        BenchApplication::useTimeScale(bench.value(QStringLiteral("scale")).toDouble());
        // The template is installed only once the plug-in is registered; a failure of either ends
        // the bench before anything is measured.
        if (velmo({"plugin", "register", VELMOVORN_LIBRARY}) != 0 ||
            velmo({"template", "install", VELMO_EXAMPLES_DIR "/template-data.xml"}) != 0)
            throw std::runtime_error("the plug-in could not be registered");
        const int devices = bench.value(QStringLiteral("devices")).toInt();
        const int repetitions = std::max(1, bench.value(QStringLiteral("repetitions")).toInt());
        history::ResultsDatabase database(history::DatabaseAddress::chosen({}));
        fillRegister(database, devices);

        Verdict verdict;
        QJsonObject report{{"devices", devices}};
        // Opening gets a quarter of the repetitions but at least three: 20 give 5.
        report["open"] = openFigure(database, std::max(3, repetitions / 4), verdict);
        report["search"] = searchFigure(database, repetitions, verdict);
        report["trend_chart"] = chartFigure(repetitions, verdict);
        // Kept last because it adds a device and runs a procedure on it, while the open and search
        // figures count on a register in which nothing has been tested.
        report["input_latency"] = latencyFigure(database, bench.folder(), verdict);
        return verdict.print(report);
    } catch (const std::exception& failure) {
        // A failure prints no report and shares exit code 1 with a missed target; the message on
        // stderr tells them apart.
        std::fprintf(stderr, "station_bench: %s\n", failure.what());
        return 1;
    }
}
