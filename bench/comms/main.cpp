// A peer that floods the line with short valid lines ("m,1\r\n", as fast as a pseudo-terminal
// takes them) for a few seconds, read by the comms port (framed, queued up to its bound, the rest
// dropped and counted) and, as the reference, by a raw reader that only reads and discards the
// same bytes. Prints JSON: for each reader the MiB read, the CPU time per MiB, the CPU share that
// a line at 9600 baud (960 bytes/s) would cost, the growth of the resident set and the messages
// left queued.
//
//     bench_comms_flood [seconds]          default 5
#include "PtyClient.h"

#include "platform/automation/Errors.h"
#include "workbench/services/comms/CommPort.h"
#include "workbench/services/comms/LineSettings.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kBytesPerSecondAt9600 = 960;

[[noreturn]] void quit(const char* what)
{
    std::perror(what);
    std::exit(1);
}

// A child that writes lines into the line's master side for `seconds`, then reports the bytes
// written on `report` and ends.
pid_t startFlood(PtyClient& line, int seconds, int report)
{
    const pid_t pid = ::fork();
    if (pid < 0) quit("fork");
    if (pid != 0) return pid;
    char block[4000];
    for (std::size_t i = 0; i + 5 <= sizeof block; i += 5) std::memcpy(block + i, "m,1\r\n", 5);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long long written = 0;
    try {
        // A reader that falls behind fills the line: the flood still ends at its time.
        while (std::chrono::steady_clock::now() < end)
            written += static_cast<long long>(line.sendUntil(std::string_view(block, sizeof block), end));
    } catch (const std::runtime_error&) {
        // The line failed: the flood ends with what it wrote.
    }
    [[maybe_unused]] const ssize_t reported = ::write(report, &written, sizeof written);
    ::_exit(0);
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Figure {
    const char* reader;
    double mib = 0;
    double cpu = 0;
    long rssGrowthKiB = 0;
    long queued = 0;
};

// Runs the event loop while the child floods the line; the figure of this process meanwhile.
template <class Queued>
Figure measure(const char* reader, PtyClient& line, int seconds, Queued queued)
{
    int report[2];
    if (::pipe(report) != 0) quit("pipe");
    const long rss = residentKiB();
    const double cpu = cpuSeconds();
    const pid_t flood = startFlood(line, seconds, report[1]);
    // Only the child writes the report: a child that dies without one ends the wait too.
    ::close(report[1]);
    // The reader reads until the flood has ended and reported.
    QSocketNotifier reported(report[0], QSocketNotifier::Read);
    QObject::connect(&reported, &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    Figure figure{reader};
    figure.cpu = cpuSeconds() - cpu;
    figure.rssGrowthKiB = residentKiB() - rss;
    figure.queued = queued();
    long long written = 0;
    if (::read(report[0], &written, sizeof written) != sizeof written) written = 0;
    ::waitpid(flood, nullptr, 0);
    ::close(report[0]);
    figure.mib = double(written) / (1 << 20);
    return figure;
}

Figure floodRawReader(PtyClient& line, int seconds)
{
    const int fd = ::open(line.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) quit("raw reader");
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    char buffer[65536];
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    });
    Figure figure = measure("raw read", line, seconds, [] { return 0L; });
    ::close(fd);
    return figure;
}

Figure floodCommPort(PtyClient& line, int seconds)
{
    const ComPtr<workbench::CommPort> port =
        workbench::CommPort::open(line.slavePath(), workbench::LineSettings::parse(u"9600,O,8,1"));
    Figure figure = measure("comms port", line, seconds, [&] {
        LONG count = 0;
        ignore_failure(port->get_MessageCount(&count));
        return long(count);
    });
    ignore_failure(port->Close());
    return figure;
}

void print(const Figure& f, bool last)
{
    const double perMib = f.mib > 0 ? f.cpu / f.mib : 0.0;
    std::printf("    {\"reader\": \"%s\", \"MiB read\": %.1f, \"CPU s per MiB\": %.4f, "
                "\"CPU share at 9600 baud\": %.6f, \"RSS growth KiB\": %ld, \"queued\": %ld}%s\n",
                f.reader, f.mib, perMib, perMib * kBytesPerSecondAt9600 / (1 << 20), f.rssGrowthKiB, f.queued,
                last ? "" : ",");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::printf("usage: bench_comms_flood [seconds]   (default 5)\n"
                    "Floods a pseudo-terminal with short lines for that long, read by a raw reader and by the\n"
                    "comms port; prints the MiB read, the CPU time per MiB and the memory growth of each as JSON.\n");
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (seconds < 1) {
        std::fprintf(stderr, "bench_comms_flood: \"%s\" is no number of seconds (see --help)\n", argv[1]);
        return 2;
    }
    // The bench's own pseudo-terminal; its raw slave side stays open between the readers, as
    // vorn-sim keeps one.
    PtyClient line;
    const Figure raw = floodRawReader(line, seconds);
    const Figure port = floodCommPort(line, seconds);
    std::printf("{\n  \"seconds\": %d,\n  \"queue bound\": %zu,\n  \"readers\": [\n", seconds,
                workbench::CommPort::maxQueuedMessages);
    print(raw, false);
    print(port, true);
    std::printf("  ]\n}\n");
    return 0;
}
