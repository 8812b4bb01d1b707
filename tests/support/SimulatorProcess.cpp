/*
 * Spawns the simulator binary, collects its output through pipes and reaps it. Both public
 * constructors delegate to the private one, which makes the pipes and starts the child. After
 * that, readUntil() is the one place that reads the pipes: it adds to m_out and m_err, on which
 * firstLine(), reap() and run() rely. waitForExit() and terminate() end in reap(), which stores
 * the exit code in m_exitCode, so a child already collected is not signalled or waited for again.
 */
#include "SimulatorProcess.h"

#include "WaitTime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Declared here because POSIX names the variable but has no header declare it; the child gets the
// caller's whole environment through it.
extern char** environ;

namespace {

std::vector<std::string> ptyArguments(const QString& logFile, const QStringList& options)
{
    std::vector<std::string> arguments{"--pty", "--log", logFile.toStdString()};
    for (const QString& option : options) arguments.push_back(option.toStdString());
    return arguments;
}

} // namespace

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& arguments) : SimulatorProcess(arguments, false) {}

// The target constructor has finished when this body runs, so the object counts as constructed and
// a throw from here still runs the destructor, which closes the pipe.
SimulatorProcess::SimulatorProcess(const QString& logFile, const QStringList& options)
    : SimulatorProcess(ptyArguments(logFile, options), true)
{
    m_logFile = logFile;
    const std::optional<std::string> path = firstLine();
    // No line means that the child ended early or stayed silent until the limit; it is stopped
    // before the throw, and the destructor's own terminate() then returns the stored code.
    if (!path) {
        terminate();
        throw std::runtime_error("vorn-sim printed no slave path");
    }
    m_slavePath = QString::fromStdString(*path);
}

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& arguments, bool forwardErrors)
{
    int outPipe[2];
    // -1 marks standard error as not captured; the closing code and readUntil() test for it.
    int errPipe[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of other children. One that inherited a write end
    // would hold the pipe open, and the end of output would not be seen. The dup2 actions below
    // give the simulator copies without that flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    if (!forwardErrors && ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe2 failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    if (!forwardErrors) posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> argv{VORN_SIM_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> cargs;
    // The pointers lead into the strings of argv, so argv must be complete before this loop and
    // outlive the spawn call.
    for (std::string& argument : argv) cargs.push_back(argument.data());
    cargs.push_back(nullptr);
    // posix_spawn returns the error number itself, 0 for success, and does not report through
    // errno.
    const int failed = ::posix_spawn(&m_pid, VORN_SIM_PATH, &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    // The parent's write ends have to go, or read() would never report the end of the output while
    // this process holds them.
    if (errPipe[1] >= 0) ::close(errPipe[1]);
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    // The object is not constructed yet, so its destructor will not run and the descriptors are
    // closed by hand.
    if (failed != 0) {
        m_pid = -1;
        ::close(m_outFd);
        if (m_errFd >= 0) ::close(m_errFd);
        throw std::runtime_error("cannot start " VORN_SIM_PATH);
    }
}

SimulatorProcess::~SimulatorProcess()
{
    terminate();
    ::close(m_outFd);
    if (m_errFd >= 0) ::close(m_errFd);
}

SimulatorProcess::Finished SimulatorProcess::run(const std::vector<std::string>& arguments,
                                                 std::chrono::milliseconds limit)
{
    SimulatorProcess process(arguments);
    // Output is copied even after a timeout, when it is what arrived within the limit; the
    // destructor of process then stops the child.
    const std::optional<int> code = process.waitForExit(limit);
    return {code.value_or(-1), process.m_out, process.m_err};
}

std::optional<std::string> SimulatorProcess::firstLine(std::chrono::milliseconds limit)
{
    // The result is not enough here: readUntil() also returns true when the pipes ended without a
    // newline, so the text is searched again.
    readUntil(Clock::now() + limit, true);
    const std::size_t end = m_out.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return m_out.substr(0, end);
}

std::optional<int> SimulatorProcess::waitForExit(std::chrono::milliseconds limit)
{
    return reap(Clock::now() + limit);
}

std::optional<int> SimulatorProcess::terminate()
{
    if (m_exitCode || m_pid <= 0) return m_exitCode;
    ::kill(m_pid, SIGTERM);
    // Waiting through reap() keeps draining the pipes, so a child blocked on a full pipe can still
    // get to its end.
    if (const std::optional<int> code = reap(Clock::now() + std::chrono::seconds(5))) return code;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_exitCode = -1;
    return m_exitCode;
}

std::chrono::milliseconds SimulatorProcess::cpuTime() const
{
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which sits in parentheses: state is field 3, utime 14, stime 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    // Reading starts at field 3. With utime 150 and stime 50 at 100 ticks a second, the result is
    // 200 * 1000 / 100 = 2000 ms.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stoll(field);
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// Reads the pipes until a whole first line is in (wantLine) or all of them are at their end.
bool SimulatorProcess::readUntil(Clock::time_point deadline, bool wantLine)
{
    bool outOpen = true;
    bool errOpen = m_errFd >= 0;
    while (outOpen || errOpen) {
        if (wantLine && m_out.find('\n') != std::string::npos) return true;
        // poll() skips a negative descriptor and leaves its revents 0, so a pipe at its end drops
        // out while the other is still read.
        pollfd fds[2] = {{outOpen ? m_outFd : -1, POLLIN, 0}, {errOpen ? m_errFd : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait_time::msUntil(deadline));
        if (ready == 0) return false;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, as a hang-up may come without POLLIN; read() then returns
            // 0 and closes that side.
            if (fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                (i == 0 ? outOpen : errOpen) = false;
            else
                (i == 0 ? m_out : m_err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    return true;
}

// The simulator closes its pipes when it ends: once they are at their end, waitpid() returns at once.
std::optional<int> SimulatorProcess::reap(Clock::time_point deadline)
{
    if (m_exitCode) return m_exitCode;
    if (!readUntil(deadline, false)) return std::nullopt;
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid) return std::nullopt;
    // Only a normal exit has a code; death by a signal is stored as -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exitCode;
}
