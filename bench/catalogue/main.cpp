// The catalogue build from generated template data of 1,000 and 10,000 entries, and CreateTest of
// sequences of 100, 1,000 and 10,000 members, each with its time per entry. Raw pugixml parsing of
// the same template bytes runs beside the build as the reference. `velmo catalogue` runs as a user
// runs it (a process of its own, plug-in loaded through its registration, every entry printed with
// its icons), beside raw pugixml loading of the same template file. The summary at the end shows how
// the time per entry grows from the small to the large case: linear growth keeps the ratio near 1.
//
// Measure in a Release build (RelWithDebInfo): the plug-in's and the host's code both count here.
#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "velmoVORN/plugin/CatalogueBuilder.h"
#include "workbench/app/HostRegistration.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace {

// A catalogue as the example lays it out: groups (multiples of 100) of 99 tests each, with the
// language keys of type, parameter and unit.
std::string groupedTemplate(int entries)
{
    std::string xml = "<VORNTemplates><TemplateData>";
    // Only whole groups are written: 1,000 entries give groups 1 to 10, each one group element
    // plus 99 members, so exactly 1,000. A count that is no multiple of 100 is rounded down, and
    // the per-entry figure would then divide by too many.
    for (int group = 1; group * 100 <= entries; ++group) {
        xml += "<TestElement ID=\"" + std::to_string(group * 100) + "\"><Name LID=\"21100::Group " +
               std::to_string(group) + "\"/>";
        for (int member = 1; member < 100; ++member)
            xml += "<TestElement ID=\"" + std::to_string(group * 100 + member) +
                   "\"><Type LID=\"21003::Earth leakage\"/><Parameter LID=\"21210::normal condition\"/>"
                   "<Unit LID=\"21303::mA\"/></TestElement>";
        xml += "</TestElement>";
    }
    return xml + "</TemplateData></VORNTemplates>";
}

// One sequence (identifier 100) of `members` tests.
std::string sequenceTemplate(int members)
{
    std::string xml = "<VORNTemplates><TemplateData><TestElement ID=\"100\">";
    // `made` counts the elements written while `id` also passes the skipped multiples of 100, so
    // the sequence gets exactly `members` tests. With 100 members the identifiers run from 100001
    // to 100099, then 100101.
    for (int made = 0, id = 1; made < members; ++id) {
        if (id % 100 == 0) continue;
        xml += "<TestElement ID=\"" + std::to_string(100000 + id) + "\"><Type LID=\"21004::Enclosure leakage\"/>"
               "<Unit LID=\"21304::µA\"/></TestElement>";
        ++made;
    }
    return xml + "</TestElement></TemplateData></VORNTemplates>";
}

// Generates the template of each size on first use and keeps it, so the build, the raw parse and
// both command cases work on the same bytes. The returned reference stays valid when another size
// is added, because a std::map does not move its elements.
const std::string& groupedBytes(int entries)
{
    static std::map<int, std::string> made;
    auto found = made.find(entries);
    if (found == made.end()) found = made.emplace(entries, groupedTemplate(entries)).first;
    return found->second;
}

// The rate counter multiplies the entries by the iterations and divides by the measured time;
// kInvert turns that into seconds per entry. 10,000 entries in 20 ms make 500,000 per second,
// inverted 0.000002 s.
void perEntry(benchmark::State& state, int entries)
{
    state.counters["per entry"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void catalogueBuild(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    // Converted before the loop, so the change to UTF-16 is not part of the build's time.
    const std::u16string text = automation::toUtf16(groupedBytes(entries));
    for (auto _ : state) {
        // Declared inside the loop, so letting go of the finished catalogue counts in each
        // iteration, just as rawParse counts the destruction of its document.
        ComPtr<ITestContainer> root;
        if (CatalogueBuilder::build(text, root) != S_OK || !root) state.SkipWithError("the build failed");
        benchmark::DoNotOptimize(root.get());
    }
    perEntry(state, entries);
}
BENCHMARK(catalogueBuild)->Name("build/catalogue")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void rawParse(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string& bytes = groupedBytes(entries);
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a private copy, so the shared bytes stay unchanged for the next
        // iteration and the other cases.
        benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size()));
    }
    perEntry(state, entries);
}
BENCHMARK(rawParse)->Name("build/raw pugixml parse")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void createTest(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    registry::RegistryStore store;
    // Stored before the plug-in is made, so the template is already there whenever the plug-in
    // reads it.
    store.setValue("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration", sequenceTemplate(members));
    ComPtr<CVORNPlugin> plugin;
    // The order matters: when make fails, `plugin` is still null and the || keeps Initialize from
    // being called on it.
    if (FAILED(guarded([&] { plugin = make<CVORNPlugin>(); })) || FAILED(plugin->Initialize(nullptr))) {
        state.SkipWithError("no plug-in");
        return;
    }
    for (auto _ : state) {
        ComPtr<ITestElement> created;
        // 100 is the identifier sequenceTemplate gives its one sequence. A success code with no
        // element counts as a failure too.
        if (FAILED(plugin->CreateTest(100, created.put())) || !created) state.SkipWithError("CreateTest failed");
        benchmark::DoNotOptimize(created.get());
    }
    perEntry(state, members);
}
BENCHMARK(createTest)->Name("create/sequence")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The folder of the command's files (the registry store is the process's own, see main).
QString& commandFolder()
{
    // Empty until main sets it, which has to happen before a benchmark calls templateFile.
    static QString folder;
    return folder;
}

// Runs the command to its end and returns true only for a normal exit with code 0; a command that
// cannot start or takes longer than 120 s gives false. `output` is written only on success. The
// child inherits this process's environment, and with it the registry store chosen in main.
bool runVelmo(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess velmo;
    velmo.start(QStringLiteral(VELMO_APP_PATH), arguments);
    if (!velmo.waitForFinished(120000) || velmo.exitStatus() != QProcess::NormalExit || velmo.exitCode() != 0)
        return false;
    if (output) *output = velmo.readAllStandardOutput();
    return true;
}

std::string templateFile(int entries)
{
    return (commandFolder() + QStringLiteral("/template-%1.xml").arg(entries)).toStdString();
}

void catalogueCommand(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string file = templateFile(entries);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // velmo opens it.
    std::ofstream(file, std::ios::binary) << groupedBytes(entries);
    if (!runVelmo({QStringLiteral("template"), QStringLiteral("install"), QString::fromStdString(file)})) {
        state.SkipWithError("velmo template install failed");
        return;
    }
    for (auto _ : state) {
        QByteArray printed;
        if (!runVelmo({QStringLiteral("catalogue")}, &printed)) state.SkipWithError("velmo catalogue failed");
        // At least one line per entry is expected; further lines do no harm. After a failed run
        // `printed` is empty and this check fails as well.
        if (printed.count('\n') < entries) state.SkipWithError("velmo catalogue printed too few entries");
    }
    perEntry(state, entries);
}
// The work happens in a child process, whose CPU time is not counted as this one's, so wall time
// is measured. UseRealTime also appends "/real_time" to the name, which printGrowth looks up.
BENCHMARK(catalogueCommand)->Name("command/velmo catalogue")->Arg(1000)->Arg(10000)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void rawLoadFile(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string file = templateFile(entries);
    // Written again here, so that this case also works when a filter leaves out catalogueCommand.
    std::ofstream(file, std::ios::binary) << groupedBytes(entries);
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(file.c_str()));
    }
    perEntry(state, entries);
}
BENCHMARK(rawLoadFile)->Name("command/raw pugixml load_file")->Arg(1000)->Arg(10000)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Prints the usual table, then the time per entry of each case and its growth.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs carry no usable time, and aggregates such as a mean would come on top of
            // the single runs. With repetitions the last one stays in the map.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto counter = run.counters.find("per entry");
            if (counter != run.counters.end()) perEntry_[run.benchmark_name()] = counter->second.value * 1e6;
        }
    }

    void printGrowth() const
    {
        std::printf("\ntime per entry (microseconds):\n");
        // These names must equal the registered name plus its argument (and "/real_time"); a pair
        // that is not found is left out without a message.
        const struct {
            const char* name;
            const char* small;
            const char* large;
        } cases[] = {
            {"catalogue build", "build/catalogue/1000", "build/catalogue/10000"},
            {"raw pugixml parse (reference)", "build/raw pugixml parse/1000", "build/raw pugixml parse/10000"},
            {"CreateTest of a sequence", "create/sequence/100", "create/sequence/1000"},
            {"CreateTest of a larger sequence", "create/sequence/1000", "create/sequence/10000"},
            {"velmo catalogue (command)", "command/velmo catalogue/1000/real_time",
             "command/velmo catalogue/10000/real_time"},
            {"raw pugixml load_file (reference)", "command/raw pugixml load_file/1000/real_time",
             "command/raw pugixml load_file/10000/real_time"},
        };
        for (const auto& c : cases) {
            const auto small = perEntry_.find(c.small);
            const auto large = perEntry_.find(c.large);
            if (small == perEntry_.end() || large == perEntry_.end() || small->second <= 0) continue;
            // The size grows tenfold within each pair, so 2.0 to 2.6 microseconds is a growth of
            // 1.30, while a quadratic cost would come near 10. A MISSED row does not change the
            // exit code.
            const double growth = large->second / small->second;
            // A reference is shown, not judged.
            const bool reference = std::string_view(c.name).find("(reference)") != std::string_view::npos;
            std::printf("%-34s %9.2f (x1) %9.2f (x10)   growth per entry %.2f%s\n", c.name, small->second,
                        large->second, growth, reference ? "" : growth <= 1.5 ? " (linear <= 1.5) met" : " (linear <= 1.5) MISSED");
        }
        const auto build = perEntry_.find("build/catalogue/10000");
        const auto raw = perEntry_.find("build/raw pugixml parse/10000");
        if (build != perEntry_.end() && raw != perEntry_.end() && raw->second > 0)
            std::printf("catalogue build / raw parse at 10,000 entries: %.1f\n", build->second / raw->second);
        const auto command = perEntry_.find("command/velmo catalogue/10000/real_time");
        const auto load = perEntry_.find("command/raw pugixml load_file/10000/real_time");
        if (command != perEntry_.end() && load != perEntry_.end() && load->second > 0)
            std::printf("velmo catalogue / raw load_file at 10,000 entries: %.1f (%.0f ms for the command)\n",
                        command->second / load->second, command->second * 10000 / 1000);
    }

private:
    // Microseconds per entry by full benchmark name, filled by ReportRuns while the benchmarks
    // run.
    std::map<std::string, double> perEntry_;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    // Set before the first child starts and before any RegistryStore is made, so both use the
    // temporary folder.
    qputenv("VELMO_REGISTRY", folder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    qputenv("VELMO_LOG", folder.filePath(QStringLiteral("velmo.log")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    commandFolder() = folder.path();
    if (!runVelmo({QStringLiteral("plugin"), QStringLiteral("register"), QStringLiteral(VELMOVORN_LIBRARY)})) {
        std::fprintf(stderr, "bench_catalogue: velmo plugin register failed\n");
        return 1;
    }
    if (FAILED(workbench::registerHostClasses())) {
        std::fprintf(stderr, "bench_catalogue: the host classes could not be registered\n");
        return 1;
    }
    // Takes the library's own options, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only now does the map hold the results of all the cases that ran.
    reporter.printGrowth();
    benchmark::Shutdown();
    workbench::revokeHostClasses();
    return 0;
}
