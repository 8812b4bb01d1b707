/*
 * Forks, runs the body in the child and turns the way the child ended into one number for the
 * parent. The destructor waits as well, so the child is reaped even when nobody asks for its
 * result, and a second wait gives the stored one.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>

namespace registry::test {
namespace {

constexpr uid_t nobody = 65534;

bool dropPrivileges() {
    if (::getuid() != 0)
        return true;
    // The order matters: after setuid has given up root, the process may no longer change its
    // groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

}  // namespace

ChildProcess::ChildProcess(std::function<int()> body, bool unprivileged) {
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ > 0)
        return;
    int code = crashed;
    try {
        code = unprivileged && !dropPrivileges() ? cannotDropPrivileges : body();
    } catch (...) {
        code = crashed;
    }
    ::_exit(code);
}

ChildProcess::~ChildProcess() { wait(); }

int ChildProcess::wait() {
    if (pid_ > 0) {
        int status = 0;
        pid_t done = -1;
        do {
            done = ::waitpid(pid_, &status, 0);
        } while (done < 0 && errno == EINTR);
        status_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : crashed;
        pid_ = -1;
    }
    return status_;
}

}  // namespace registry::test
