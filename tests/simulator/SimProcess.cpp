/*
 * Runs the program at VORN_SIM_PATH as a child process, collects its standard output and error
 * through two pipes and reports its exit code. The constructor starts it; firstLine(), waitExit()
 * and terminate() all read through readUntil(), which appends to out_ and err_. reap() waits for
 * the end of both pipes before it collects the child, and exitCode_ keeps the result so that later
 * calls do not wait for it again.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline gives 0, because poll() takes a negative time as no limit.
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args)
{
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe descriptors themselves out of the child; the copies made by adddup2
    // below stay open there as its output and error.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> argv{VORN_SIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must stay unchanged until posix_spawn()
    // returns.
    std::vector<char*> cargs;
    for (std::string& arg : argv)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);
    const int failed = ::posix_spawn(&pid_, VORN_SIM_PATH, &actions, nullptr, cargs.data(), environ);
    // The parent's write ends are closed next: while they are open the pipes never reach their
    // end, and reap() would run into its deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (failed != 0)
        throw std::runtime_error("cannot start " VORN_SIM_PATH);
}

SimProcess::~SimProcess()
{
    // Ends the child while the pipes are still open, since terminate() reads them to their end.
    terminate();
    ::close(outFd_);
    ::close(errFd_);
}

SimProcess::Finished SimProcess::run(const std::vector<std::string>& args, std::chrono::milliseconds limit)
{
    SimProcess process(args);
    const std::optional<int> code = process.waitExit(limit);
    // -1 stands for a time-out as well as for an end by a signal. The output is copied before the
    // destructor stops a child that is still running.
    return {code.value_or(-1), process.out_, process.err_};
}

std::optional<std::string> SimProcess::firstLine(std::chrono::milliseconds limit)
{
    // The result is not needed: the search below tells whether a whole line came. The line stays
    // in out_, so a second call returns it again.
    readUntil(Clock::now() + limit, true);
    const std::size_t end = out_.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    return out_.substr(0, end);
}

std::optional<int> SimProcess::waitExit(std::chrono::milliseconds limit)
{
    return reap(Clock::now() + limit);
}

std::optional<int> SimProcess::terminate()
{
    // Once the child is collected its number may belong to another process, and kill() with 0 or
    // less would reach a whole group.
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    ::kill(pid_, SIGTERM);
    if (const auto code = reap(Clock::now() + std::chrono::seconds(5)))
        return code;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this wait needs no deadline.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exitCode_ = -1;
    return exitCode_;
}

std::chrono::milliseconds SimProcess::cpuTime() const
{
    // Works only until the child is collected, as its /proc entry goes away then.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which sits in parentheses: state is field 3, utime 14, stime 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::stoll(field);
    }
    // With 100 ticks a second, 3 user and 2 system ticks give 5 * 1000 / 100 = 50 ms.
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// Reads both pipes until a whole first line is in (wantLine) or both are at their end.
bool SimProcess::readUntil(Clock::time_point deadline, bool wantLine)
{
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        if (wantLine && out_.find('\n') != std::string::npos)
            return true;
        // poll() skips a descriptor of -1. A pipe at its end would otherwise report at once each
        // time and turn the loop into a busy one.
        pollfd fds[2] = {{outOpen ? outFd_ : -1, POLLIN, 0}, {errOpen ? errFd_ : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, msUntil(deadline));
        if (ready == 0)
            return false;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP,
            // and read() then returns 0.
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                (i == 0 ? outOpen : errOpen) = false;
            else
                (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
        }
    }
    return true;
}

// The child closes its pipes when it ends: once both are at their end, waitpid() returns at once.
std::optional<int> SimProcess::reap(Clock::time_point deadline)
{
    if (exitCode_)
        return exitCode_;
    // Both pipes are drained while waiting, so a child with much output does not block on a full
    // pipe and miss its end.
    if (!readUntil(deadline, false))
        return std::nullopt;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_)
        return std::nullopt;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
}
