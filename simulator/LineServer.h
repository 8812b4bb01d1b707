#pragma once

#include "EventLog.h"
#include "LineFramer.h"
#include "ProtocolEngine.h"
#include "ServedLine.h"

#include <signal.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace vornsim {

// Serves one line with one poll() loop: reads commands, answers them after the scenario's delay,
// and stops on a signal, on a hang-up of the peer or after the scenario's last command.
// Waiting, for input or for a delayed reply, always sleeps in poll(): never a busy loop.
class LineServer {
public:
    LineServer(ServedLine& line, ProtocolEngine& engine, EventLog& log);

    // `waitMask` is the signal mask during the waits: the stop signals are blocked outside them and
    // open inside, so a signal ends the wait and the loop. Returns the process exit code.
    int run(const sigset_t& waitMask);

private:
    struct PendingReply {
        std::chrono::nanoseconds due;
        std::vector<std::string> frames;
    };

    enum class Step { Continue, Stop };

    // `hangUpSeen`: poll() reported a hang-up or error, so a read without data ends the service.
    Step readInput(bool hangUpSeen);
    void handleLine(const std::string& line, std::chrono::nanoseconds received);
    void sendDueReplies();
    Step flushOutput();
    int pollTimeoutMs() const;

    ServedLine& line_;
    ProtocolEngine& engine_;
    EventLog& log_;
    LineFramer framer_;
    std::deque<PendingReply> pending_;
    std::string output_;
    bool hangUpPending_ = false;
};

}  // namespace vornsim
