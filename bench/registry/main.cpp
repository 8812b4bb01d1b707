// Latency of one durable registry write (one value, one transaction) beside the latency of the
// disk's own durable write: 4 KiB written and fdatasync'ed in the same folder. The two alternate,
// write by write, so that both see the same disk. Prints JSON.
//
//   bench_registry [folder] [writes]

#include "platform/registry/RegistryStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both limits apply to the registry write alone, and missing them changes target_met in the
// output, not the exit code.
constexpr double targetP50Ms = 3.0;
constexpr double targetP99Ms = 10.0;
constexpr int warmUp = 20;

struct Summary {
    double p50;
    double p99;
    double mean;
    double max;
};

// Nearest rank, rounded half up: for 1000 samples 0.99 gives 0.99 * 999 + 0.5 = 989.51, so index
// 989. The input must be sorted ascending and not empty, since size() - 1 would wrap around at
// zero.
double percentile(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Takes its own copy, so sorting leaves the caller's samples in the order they were measured.
// Needs at least one sample.
Summary summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms)
        total += m;
    return {percentile(ms, 0.50), percentile(ms, 0.99), total / static_cast<double>(ms.size()), ms.back()};
}

// The steady clock keeps adjustments of the system time out of the figures.
template <typename F>
double timeMs(F&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// mkdtemp replaces the X's inside the string's own buffer, so the returned pattern is already the
// real folder name. The parent has to exist.
std::filesystem::path makeScratchFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "bench-registry-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp in " + parent.string());
    return pattern;
}

// Every call overwrites the same block at offset 0, so the file stops growing after the first one.
// The sync runs only once the whole block has been written.
void rawDurableWrite(int fd, const std::vector<char>& block) {
    if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) || ::fdatasync(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "raw write");
}

void printSummary(const char* name, const Summary& s, bool last) {
    std::printf("  \"%s\": {\"p50_ms\": %.3f, \"p99_ms\": %.3f, \"mean_ms\": %.3f, \"max_ms\": %.3f}%s\n", name,
                s.p50, s.p99, s.mean, s.max, last ? "" : ",");
}

int run(const std::filesystem::path& folder, int writes) {
    registry::RegistryStore store(folder / "registry.sqlite3");
    const int fd = ::open((folder / "raw.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "raw file");
    const std::vector<char> block(4096, 'x');
    const char* key = "HKLM\\Software\\Tarvo\\velmo\\VORN(IN)\\MTI";

    std::vector<double> storeMs;
    std::vector<double> rawMs;
    // Starts at -20: with 1000 writes the loop runs 1020 rounds and keeps 1000. The first 16
    // warm-up rounds create the 16 names in the new store, so the timed rounds only overwrite.
    // Adding warmUp keeps the remainder between 0 and 15.
    for (int i = -warmUp; i < writes; ++i) {
        // A realistic mix: a handful of serial numbers, each rewritten in place.
        const std::string name = "serial " + std::to_string((i + warmUp) % 16);
        // The name is built outside the timed call, and i differs each round, so a rewrite always
        // brings a new value.
        const double s = timeMs([&] { store.setValue(key, name, std::int32_t{i}); });
        const double r = timeMs([&] { rawDurableWrite(fd, block); });
        if (i >= 0) {
            storeMs.push_back(s);
            rawMs.push_back(r);
        }
    }
    ::close(fd);

    const Summary storeSummary = summarise(storeMs);
    const Summary rawSummary = summarise(rawMs);
    // The median and the tail must both hold; a good median does not make up for a slow p99.
    const bool met = storeSummary.p50 <= targetP50Ms && storeSummary.p99 <= targetP99Ms;
    std::printf("{\n  \"folder\": \"%s\",\n  \"writes\": %d,\n", folder.c_str(), writes);
    printSummary("registry_set_value", storeSummary, false);
    printSummary("raw_4k_write_fdatasync", rawSummary, false);
    std::printf("  \"target\": {\"p50_ms\": %.1f, \"p99_ms\": %.1f},\n  \"target_met\": %s\n}\n", targetP50Ms,
                targetP99Ms, met ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::printf("usage: bench_registry [folder] [writes]   (default: the build's bench folder, 1000 writes)\n"
                    "Times durable registry writes beside 4 KiB written and fdatasync'ed in a scratch folder made\n"
                    "in FOLDER; prints the percentiles of both as JSON.\n");
        return 0;
    }
    if (first.starts_with("-")) {
        std::fprintf(stderr, "bench_registry: unknown option \"%s\" (see --help)\n", argv[1]);
        return 2;
    }
    const std::filesystem::path parent = argc > 1 ? argv[1] : VELMO_BENCH_DIR;
    // At least one write, even for text that atoi turns into 0, because the percentiles need a
    // sample.
    const int writes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    // Declared outside the try block so that the cleanup can see it; it stays empty when the
    // folder could not be made.
    std::filesystem::path folder;
    // Remains 1 unless run() returns, so any exception ends in a failing exit code.
    int result = 1;
    try {
        folder = makeScratchFolder(parent);
        result = run(folder, writes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_registry: %s\n", error.what());
    }
    std::error_code ignored;
    // Reached after success and failure alike, when run() has already closed its store. The
    // error_code overload keeps a failed removal from throwing or changing the result.
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
    return result;
}
