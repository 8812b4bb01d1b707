#pragma once

#include "Scenario.h"

#include <string>
#include <vector>

namespace vornsim {

// Answers one received command line as the scenario's tester would.
class ProtocolEngine {
public:
    // Error codes of this simulator's own "ERRM" answers (the tester's "not supported" codes come
    // from the scenario).
    static constexpr int unknownCommandCode = 1001;
    static constexpr int badParametersCode = 1002;

    struct Outcome {
        // Frames to send, in order, each with its CR LF; empty when the command is ignored.
        std::vector<std::string> frames;
        // Why nothing is sent ("silent", "silent-word"); empty when frames are sent.
        std::string ignoredBecause;
        // True for the command after which the line is to be closed.
        bool hangUp = false;
    };

    explicit ProtocolEngine(Scenario scenario);

    Outcome handle(const std::string& line);
    unsigned commandCount() const { return commands_; }
    unsigned delayMs() const { return scenario_.delayMs(); }

    // The frames that precede a reply when garbage or over-long lines are asked for.
    static std::string garbageFrame(const std::string& reply);
    static std::string overlongFrame(const std::string& reply);

private:
    std::string reply(const std::vector<std::string>& fields) const;
    std::string testReply(const std::vector<std::string>& fields) const;

    Scenario scenario_;
    unsigned commands_ = 0;
    unsigned silentLeft_;
};

}  // namespace vornsim
