// Simulator scenario files through vorn-sim's parser: any text either parses or fails with the
// parser's own error naming the line.
#include "ScenarioParser.h"
#include "SimError.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        (void)vornsim::ScenarioParser::parse(in, "fuzz.scn");
    } catch (const vornsim::SimError&) {
        // A malformed scenario is told to the user: that is the expected answer to most inputs.
    }
    return 0;
}
