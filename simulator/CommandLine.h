#pragma once

#include "Scenario.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornsim {

// The command line of vorn-sim. Faults throw SimError (exit code 2).
class CommandLine {
public:
    struct Options {
        enum class Line { None, Pty, Device };
        Line line = Line::None;
        std::string devicePath;
        std::optional<std::string> scenarioFile;
        std::optional<std::string> logFile;
        bool help = false;
        // The scenario options, checked already, applied in command-line order over the scenario file.
        std::vector<std::function<void(Scenario&)>> edits;
    };

    // `args` without the program name.
    static Options parse(const std::vector<std::string>& args);
    // The scenario file (or the defaults) with the command line's options applied.
    static Scenario scenario(const Options& options);
    static std::string usage();
};

}  // namespace vornsim
