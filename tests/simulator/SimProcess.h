#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The real vorn-sim binary as a child process, its standard output and error on pipes.
// A process still running at the end is stopped with SIGTERM and reaped.
class SimProcess {
public:
    struct Finished {
        int exitCode;  // -1 when it did not end in time or died by a signal
        std::string out;
        std::string err;
    };

    explicit SimProcess(const std::vector<std::string>& args);
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Runs vorn-sim to its end (at most `limit`) and collects what it printed.
    static Finished run(const std::vector<std::string>& args,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // The first line of standard output (the line's path), or nothing if none came in time.
    std::optional<std::string> firstLine(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Waits for the process to end by itself; its exit code, or nothing if it is still running.
    std::optional<int> waitExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Sends SIGTERM and waits for the end.
    std::optional<int> terminate();
    // Processor time used so far (user + system), from /proc.
    std::chrono::milliseconds cpuTime() const;
    pid_t pid() const { return pid_; }

private:
    bool readUntil(std::chrono::steady_clock::time_point deadline, bool wantLine);
    std::optional<int> reap(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::optional<int> exitCode_;
};
