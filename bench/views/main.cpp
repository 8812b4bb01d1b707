// The result view of the test guide with the rows of a large sequence: ShowResult for every row of
// 100 and 1,000 elements (the time per row, whose growth from 100 to 1,000 rows shows whether
// adding a row stays as cheap at the thousandth as at the first), and SelectStandard over 1,000
// rows whose elements hold 20 limit entries per standard. The reference is the same list work on
// a bare QTreeWidget in the same run: adding the rows with their four texts, and setting the two
// limit cells and their tooltips of every row.
//
// Runs on the offscreen platform with the view shown, as the guide shows it. Measure in a Release
// build (RelWithDebInfo).
#include "ViewElement.h"

#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/app/HostRegistration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntriesPerStandard = 20;

// The elements of a sequence of `count` tests, each with a measurement and two standards of 20
// limit entries (the limit data adds one entry of its own to each standard).
const std::vector<ComPtr<ViewElement>>& elements(int count)
{
    static std::map<int, std::vector<ComPtr<ViewElement>>> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    std::vector<ComPtr<ViewElement>> list;
    for (int index = 0; index < count; ++index) {
        ComPtr<ViewElement> element = ViewElement::create(index + 1, u"Earth leakage current, normal condition");
        for (const char16_t* name : {u"EN1", u"EN2"}) {
            std::vector<ViewElement::Entry> entries;
            for (int entry = 1; entry < kEntriesPerStandard; ++entry)
                entries.push_back({500.0f - static_cast<float>(entry), static_cast<float>(entry),
                                   entry % 2 ? std::u16string(u"NO LIMIT KEY") : std::u16string(u"OTHER KEY")});
            element->addStandard(name, name, entries);
        }
        element->measure(250.0 + index % 7, u"µA", u"", index % 10 == 0 ? CVORNResultData::Failed : CVORNResultData::Passed);
        list.push_back(element);
    }
    return made.emplace(count, std::move(list)).first->second;
}

// A shown result view in a window of its own.
struct ShownView {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ComPtr<XVORNResultView> view;

    ShownView()
    {
        PlugInControl control = XVORNResultView::create(window.get());
        view = query_class<XVORNResultView>(control.object.get());
        window->resize(control.widget->size());
        window->show();
        QApplication::processEvents();
    }
};

void perRow(benchmark::State& state, int rows)
{
    state.counters["per row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void showResult(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const auto& list = elements(rows);
    ShownView shown;
    shown.view->SelectStandard(u"EN1", u"EN1");
    for (auto _ : state) {
        shown.view->ClearDisplay();
        for (const ComPtr<ViewElement>& element : list) shown.view->ShowResult(element->element());
        QApplication::processEvents();
    }
    if (shown.view->list()->topLevelItemCount() != rows) state.SkipWithError("rows missing");
    perRow(state, rows);
}
BENCHMARK(showResult)->Name("ShowResult")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void bareAddRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QWidget window;
    auto* list = new QTreeWidget(&window);
    list->setColumnCount(4);
    list->setUniformRowHeights(true);
    window.resize(545, 169);
    window.show();
    for (auto _ : state) {
        list->clear();
        for (int row = 0; row < rows; ++row) {
            auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("Earth leakage current, normal condition"),
                                                         QStringLiteral("250  µA"), QStringLiteral("481 µA"),
                                                         QStringLiteral("19 µA")});
            list->addTopLevelItem(item); // the list owns its rows
            list->scrollToItem(item);
            list->setCurrentItem(item);
        }
        QApplication::processEvents();
    }
    perRow(state, rows);
}
BENCHMARK(bareAddRows)->Name("bare QTreeWidget rows (reference)")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void selectStandard(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    ShownView shown;
    for (const ComPtr<ViewElement>& element : elements(rows)) shown.view->ShowResult(element->element());
    bool first = true;
    for (auto _ : state) {
        // Each call shows the other standard, so that every limit cell changes.
        shown.view->SelectStandard(first ? u"EN1" : u"EN2", first ? u"EN1" : u"EN2");
        first = !first;
    }
    perRow(state, rows);
}
BENCHMARK(selectStandard)->Name("SelectStandard")->Arg(1000)->Unit(benchmark::kMillisecond);

void bareLimitCells(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QWidget window;
    auto* list = new QTreeWidget(&window);
    list->setColumnCount(4);
    window.show();
    for (int row = 0; row < rows; ++row)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Earth leakage"), QStringLiteral("250  µA"),
                                                              QStringLiteral(" "), QStringLiteral(" ")}));
    bool first = true;
    for (auto _ : state) {
        const QString high = first ? QStringLiteral("481 µA") : QStringLiteral("482 µA");
        const QString low = first ? QStringLiteral("19 µA") : QStringLiteral("18 µA");
        const QString tooltip = first ? QStringLiteral("EN1") : QStringLiteral("EN2");
        for (int row = 0; row < rows; ++row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            item->setText(2, high);
            item->setToolTip(2, tooltip);
            item->setText(3, low);
            item->setToolTip(3, tooltip);
        }
        first = !first;
    }
    perRow(state, rows);
}
BENCHMARK(bareLimitCells)->Name("bare QTreeWidget limit cells (reference)")->Arg(1000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the figures against their targets.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto counter = run.counters.find("per row");
            if (counter != run.counters.end()) perRow_[run.benchmark_name()] = counter->second.value * 1e6;
            perCall_[run.benchmark_name()] = run.GetAdjustedRealTime(); // in the run's unit, ms
        }
    }

    void printFigures() const
    {
        std::printf("\ntime per row (microseconds):\n");
        const struct {
            const char* name;
            const char* small;
            const char* large;
        } growth[] = {
            {"ShowResult", "ShowResult/100", "ShowResult/1000"},
            {"bare QTreeWidget rows (reference)", "bare QTreeWidget rows (reference)/100",
             "bare QTreeWidget rows (reference)/1000"},
        };
        for (const auto& c : growth) {
            const auto small = perRow_.find(c.small);
            const auto large = perRow_.find(c.large);
            if (small == perRow_.end() || large == perRow_.end() || small->second <= 0) continue;
            const double ratio = large->second / small->second;
            std::printf("%-36s %8.2f (100 rows) %8.2f (1,000 rows)   growth %.2f (<= 1.2) %s\n", c.name, small->second,
                        large->second, ratio, ratio <= 1.2 ? "met" : "MISSED");
        }
        const auto select = perCall_.find("SelectStandard/1000");
        const auto bare = perCall_.find("bare QTreeWidget limit cells (reference)/1000");
        if (select != perCall_.end())
            std::printf("SelectStandard over 1,000 rows: %.2f ms (<= 20 ms) %s\n", select->second,
                        select->second <= 20 ? "met" : "MISSED");
        if (select != perCall_.end() && bare != perCall_.end() && bare->second > 0)
            std::printf("bare QTreeWidget limit cells of 1,000 rows (reference): %.2f ms; SelectStandard / reference %.1f\n",
                        bare->second, select->second / bare->second);
    }

private:
    std::map<std::string, double> perRow_;
    std::map<std::string, double> perCall_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    qputenv("VELMO_REGISTRY", folder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    QApplication application(argc, argv);
    if (FAILED(workbench::registerHostClasses())) {
        std::fprintf(stderr, "bench_views: the host classes could not be registered\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    workbench::revokeHostClasses();
    return 0;
}
