#include "CommandLine.h"
#include "EventLog.h"
#include "LineServer.h"
#include "ProtocolEngine.h"
#include "PseudoTerminal.h"
#include "SerialDevice.h"
#include "SimError.h"

#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <system_error>

namespace {

// The stop signals only interrupt the server's ppoll(): they stay blocked everywhere else, so this
// handler needs no state of its own.
void interruptWait(int) {}

// Blocks the stop signals and returns the mask to wait with, in which they are open.
sigset_t blockStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&stops, signal);
        struct sigaction action{};
        action.sa_handler = interruptWait;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stops, &waitMask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigdelset(&waitMask, signal);
    return waitMask;
}

std::unique_ptr<vornsim::ServedLine> openLine(const vornsim::CommandLine::Options& options)
{
    if (options.line == vornsim::CommandLine::Options::Line::Device)
        return std::make_unique<vornsim::SerialDevice>(options.devicePath);
    return std::make_unique<vornsim::PseudoTerminal>();
}

}  // namespace

int main(int argc, char** argv)
{
    const sigset_t waitMask = blockStopSignals();
    try {
        const auto options = vornsim::CommandLine::parse({argv + 1, argv + argc});
        if (options.help) {
            std::cout << vornsim::CommandLine::usage();
            return 0;
        }
        vornsim::ProtocolEngine engine(vornsim::CommandLine::scenario(options));
        vornsim::EventLog log = options.logFile ? vornsim::EventLog(*options.logFile) : vornsim::EventLog();
        const auto line = openLine(options);
        // The first line of output is the path, out at once: the caller waits for it to connect.
        std::cout << line->path() << std::endl;
        vornsim::LineServer server(*line, engine, log);
        return server.run(waitMask);
    } catch (const vornsim::SimError& error) {
        std::cerr << "vorn-sim: " << error.what() << "\n(vorn-sim --help shows the usage)\n";
        return 2;
    } catch (const std::system_error& error) {
        std::cerr << "vorn-sim: " << error.what() << '\n';
        return 1;
    }
}
