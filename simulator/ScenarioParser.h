#pragma once

#include "Scenario.h"

#include <istream>
#include <string>

namespace vornsim {

// Reads the line-based scenario format described in SCENARIO.md.
class ScenarioParser {
public:
    // The reply word that `wrong-reply WORD` and `--wrong-reply WORD` use when none is given.
    static constexpr const char* defaultWrongReply = "nack";

    // Throws SimError "FILE:LINE: message" for the first malformed line.
    static Scenario parse(std::istream& in, const std::string& fileName);
    // Throws SimError "FILE: cannot read ..." when the file cannot be opened.
    static Scenario parseFile(const std::string& path);
};

}  // namespace vornsim
