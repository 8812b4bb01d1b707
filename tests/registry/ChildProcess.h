#pragma once

#include <functional>

namespace registry::test {

// Runs `body` in a forked child and gives its exit code. The child never returns into the test
// framework: it leaves with _exit. When `unprivileged` is set and the tests run as root, the child
// first becomes the unprivileged user "nobody" (65534), so that file permissions apply to it.
class ChildProcess {
public:
    static constexpr int cannotDropPrivileges = 125;
    static constexpr int crashed = 126;

    ChildProcess(std::function<int()> body, bool unprivileged = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child; its exit code, or `crashed` when a signal ended it.
    int wait();

private:
    int pid_ = -1;
    int status_ = -1;
};

}  // namespace registry::test
