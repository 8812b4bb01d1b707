// Loading and saving a results document of about 1 MB through the host's XML objects, beside raw
// pugixml parsing and saving of the same bytes in the same run. The figure of merit is the ratio
// printed at the end (target: at most 3 for both). Measure in a Release build: the host's side
// includes our own code (the automation string's UTF-16 to UTF-8 conversion), the raw side only the
// optimised pugixml library.
#include "workbench/app/HostRegistration.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Result items as the plug-in's records write them, until the text passes 1 MB.
std::string resultsDocument()
{
    // The size is tested before each item, so the last item carries the text past 1,000,000 bytes
    // and the closing tag adds a little more. The content depends only on i, so every process
    // measures the same document.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Results Template=\"VORN safety &amp; function\">\n";
    for (int i = 0; xml.size() < 1'000'000; ++i) {
        // Status alternates and the letter follows it: i = 0 gives 1 and "P", i = 1 gives 2 and
        // "F".
        const int status = 1 + i % 2;
        xml += "  <ResultItem MTI=\"" + std::to_string(1 + i % 3) + "\">\n";
        xml += "    <Status>" + std::to_string(status) + "</Status>\n";
        xml += "    <ServiceRecord Letter=\"" + std::string(status == 1 ? "P" : "F") + "\" Values=\"/ " +
               std::to_string(i % 97) + ".25\"/>\n";
        // The entities and the two-byte letters give the parser escapes to resolve and the UTF-16
        // conversion text beyond ASCII.
        xml += "    <Comment>Lead " + std::to_string(i % 10 + 1) + " checked &lt;visually&gt;, Grüße</Comment>\n";
        xml += "    <Measurement Flags=\"" + std::string(i % 5 == 0 ? "OR" : "") + "\">\n";
        xml += "      <Description>20312::Protective earth resistance</Description>\n";
        // Runs from .100 to .999, so the value has three digits whatever i is.
        xml += "      <Value>." + std::to_string(100 + i % 900) + "</Value>\n";
        xml += "      <Unit>Ω</Unit>\n";
        xml += "      <Status>" + std::to_string(status) + "</Status>\n";
        xml += "    </Measurement>\n  </ResultItem>\n";
    }
    xml += "</Results>\n";
    return xml;
}

const std::string& documentBytes()
{
    // Built on the first call and kept, so the benchmarks share one text; each fetches it before
    // its timed loop.
    static const std::string bytes = resultsDocument();
    return bytes;
}

// Collects what pugixml writes. The output may arrive in several pieces, so write appends; the
// string belongs to the caller and must outlive the writer.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

// Creates the document by class identifier, as a plug-in would, so the host classes must be
// registered first. Null means that either step failed, and the callers then skip their benchmark.
ComPtr<IXmlDocument> newDocument()
{
    ComPtr<IXmlTools> tools;
    if (FAILED(CoCreateInstance(CLSID_XmlTools, nullptr, CLSCTX_INPROC_SERVER, IXmlTools::iid, tools.put_void())))
        return nullptr;
    ComPtr<IXmlDocument> document;
    if (FAILED(tools->NewDocument(document.put()))) return nullptr;
    return document;
}

void rawParse(benchmark::State& state)
{
    const std::string& bytes = documentBytes();
    for (auto _ : state) {
        // Made anew in each iteration, so building and freeing the tree counts in the time.
        // load_buffer works on a copy of its own and leaves the shared bytes intact for the next
        // iteration.
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(rawParse)->Name("load/raw pugixml")->Unit(benchmark::kMillisecond);

// The plug-in hands the text over as an automation string.
void hostLoad(benchmark::State& state)
{
    const std::string& bytes = documentBytes();
    // This conversion to UTF-16 stays outside the loop; only the work done inside LoadXml is
    // timed. One parser object serves every iteration.
    const Bstr text = Bstr::fromUtf8(bytes);
    const ComPtr<IXmlParser> parser = newDocument().as<IXmlParser>();
    if (!parser) {
        state.SkipWithError("no XML document");
        return;
    }
    for (auto _ : state) {
        if (FAILED(parser->LoadXml(text.get()))) state.SkipWithError("LoadXml failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(hostLoad)->Name("load/host IXmlParser")->Unit(benchmark::kMillisecond);

void rawSave(benchmark::State& state)
{
    const std::string& bytes = documentBytes();
    // Parsed once before the loop, so that only the saving is timed.
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    for (auto _ : state) {
        // A fresh string each time makes its growth part of the cost, as on the host's side, where
        // xml() also hands back a string per call.
        std::string out;
        StringWriter writer(out);
        document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(rawSave)->Name("save/raw pugixml")->Unit(benchmark::kMillisecond);

void hostSave(benchmark::State& state)
{
    const std::string& bytes = documentBytes();
    const ComPtr<IXmlDocument> document = newDocument();
    // The pointer is only borrowed: document holds the reference that keeps the object alive
    // through the loop. The class itself is needed because loadUtf8 and xml are called on it
    // directly.
    workbench::XmlDocument* own = query_class<workbench::XmlDocument>(document.get()).get();
    if (!own || FAILED(own->loadUtf8(bytes))) {
        state.SkipWithError("no XML document");
        return;
    }
    for (auto _ : state) {
        std::string out = own->xml();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(hostSave)->Name("save/host XmlDocument")->Unit(benchmark::kMillisecond);

// Prints the usual table, then each host figure against its raw reference.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps one time per benchmark name, the latest if a name is reported again. Failed runs and
    // aggregates such as means are left out, so they cannot enter a ratio.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        // Builds the document here if no benchmark that ran had needed it.
        std::printf("\ndocument: %zu bytes\n", documentBytes().size());
        for (const char* phase : {"load", "save"}) {
            const auto raw = times_.find(std::string(phase) + "/raw pugixml");
            // These names must match those given to BENCHMARK exactly: "load" looks up "load/raw
            // pugixml" and "load/host IXmlParser". A changed name would silently drop its line.
            const auto host = times_.find(std::string(phase) + (phase[0] == 'l' ? "/host IXmlParser" : "/host XmlDocument"));
            // A phase with only one side measured, for instance under a benchmark filter, prints
            // nothing.
            if (raw == times_.end() || host == times_.end() || raw->second <= 0) continue;
            // The unrounded ratio decides: 6 ms against 2 ms gives 3.00 and is met, while 3.004
            // also prints as 3.00 but is missed.
            const double ratio = host->second / raw->second;
            std::printf("%s: host %.3f ms, raw pugixml %.3f ms, ratio %.2f (target <= 3) %s\n", phase, host->second,
                        raw->second, ratio, ratio <= 3.0 ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

// Registration comes before the run because the host benchmarks create their objects through it,
// and revocation after it, when their local references are gone. A missed target shows only in the
// printed text; the exit code stays 0.
int main(int argc, char** argv)
{
    if (FAILED(workbench::registerHostClasses())) {
        std::fprintf(stderr, "bench_xml: the host classes could not be registered\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    workbench::revokeHostClasses();
    return 0;
}
