/*
 * Turns one received line into the frames to send back, or into a reason for sending none.
 * handle() counts the command, applies the silences, gets the regular answer from reply() and
 * surrounds it with the scenario's extra frames. reply() puts the scenario's fixed answers before
 * the protocol's own rules, and testReply() covers the two commands that name a test. The command
 * count and the remaining silent commands carry over between calls, so the order of calls matters.
 */
#include "ProtocolEngine.h"

#include "TextRules.h"

#include <cstdint>
#include <string_view>

namespace vornsim {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t overlongLength = 300;

// Empty fields are kept, so "GRES,,1" gives three. Even an empty line gives one field, which makes
// fields.front() valid for the callers.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // Without a further comma the count is larger than what is left, and substr() takes the
        // rest of the line.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// The comma depends on out being non-empty, so the first part must not be empty. Later empty parts
// keep their comma: an empty serial gives "irem,T,,F".
std::string join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += ',';
        out += part;
    }
    return out;
}

std::string errorReply(int code)
{
    return "ERRM," + std::to_string(code);
}

// With start 3 the first affected command is number 4; with 0 it is the first command, and an
// unset start never applies.
bool isActiveFor(const std::optional<unsigned>& start, unsigned command)
{
    return start && command > *start;
}

}  // namespace

// The silent count is read from the member scenario_, as the parameter has been moved from by
// then.
ProtocolEngine::ProtocolEngine(Scenario scenario)
    : scenario_(std::move(scenario)), silentLeft_(scenario_.silentCount())
{
}

ProtocolEngine::Outcome ProtocolEngine::handle(const std::string& line)
{
    Outcome outcome;
    ++commands_;
    // Decided before the early returns, so a silenced command can also be the last one. An unset
    // hangupAfter() equals no count.
    outcome.hangUp = scenario_.hangupAfter() == commands_;
    const std::vector<std::string> fields = splitFields(line);
    // Checked before the silent words, so a silent word among the first commands uses up the count
    // too.
    if (silentLeft_ > 0) {
        --silentLeft_;
        outcome.ignoredBecause = "silent";
        return outcome;
    }
    if (scenario_.isSilentWord(fields.front())) {
        outcome.ignoredBecause = "silent-word";
        return outcome;
    }
    const std::string answer = reply(fields);
    // The order of the frames is the order on the line: garbage, overlong, the real answer, then
    // the unsolicited line.
    if (isActiveFor(scenario_.garbageAfter(), commands_))
        outcome.frames.push_back(garbageFrame(answer));
    if (isActiveFor(scenario_.overlongAfter(), commands_))
        outcome.frames.push_back(overlongFrame(answer));
    outcome.frames.push_back(answer + std::string(lineEnd));
    if (const auto unasked = scenario_.unsolicited(fields.front()))
        outcome.frames.push_back(*unasked + std::string(lineEnd));
    return outcome;
}

std::string ProtocolEngine::garbageFrame(const std::string& reply)
{
    // The reply itself wrapped in control characters: a receiver that strips them instead of
    // dropping the line takes it for a reply, and the real one that follows is left over.
    return "\x1b" + reply + "\x07\x7f" + std::string(lineEnd);
}

std::string ProtocolEngine::overlongFrame(const std::string& reply)
{
    // Starts like the reply, so that a receiver that cuts long lines instead of dropping them is caught.
    std::string frame = reply + ",";
    // Pads or cuts to exactly 300 characters before the CR LF, so a long reply does not change the
    // length.
    frame.resize(overlongLength, 'X');
    return frame + std::string(lineEnd);
}

// A raw reply wins over a wrong reply, and both win over the parameter checks, so they answer a
// malformed command as well.
std::string ProtocolEngine::reply(const std::vector<std::string>& fields) const
{
    const std::string& word = fields.front();
    if (const auto raw = scenario_.rawReply(word))
        return *raw;
    if (const auto wrong = scenario_.wrongReply(word))
        return *wrong;
    const std::size_t parameters = fields.size() - 1;
    if (word == "IREM" || word == "EREM") {
        if (parameters != 0)
            return errorReply(badParametersCode);
        if (word == "EREM")
            return "erem";
        const Scenario::Identity& id = scenario_.identity();
        return join({"irem", id.type, id.serial, id.firmware});
    }
    if (word == "STST" || word == "GRES")
        return testReply(fields);
    return errorReply(unknownCommandCode);
}

// Expects the word, a test number and a lead code, as in "GRES,12,1"; both numbers must fit 32
// bits.
std::string ProtocolEngine::testReply(const std::vector<std::string>& fields) const
{
    if (fields.size() != 3)
        return errorReply(badParametersCode);
    const auto test = TextRules::parseInteger(fields[1], INT32_MIN, INT32_MAX);
    const auto lead = TextRules::parseInteger(fields[2], INT32_MIN, INT32_MAX);
    if (!test || !lead)
        return errorReply(badParametersCode);
    // Comes before the split by command, so STST and GRES refuse an unsupported test alike. For
    // test 12 with code 6002 the forms are "ERRM,6002" and "ERRM,12,6002".
    if (const auto refusal = scenario_.unsupported(*test)) {
        if (refusal->twoParameters)
            return join({"ERRM", fields[1], std::to_string(refusal->code)});
        return errorReply(refusal->code);
    }
    if (fields.front() == "STST")
        return "stst";
    // The test number and lead code come back first, so the reading is parameter 2, the flag 3, the unit 4.
    const Scenario::Reading reading = scenario_.reading(*test);
    // Test and lead are echoed as the received text, not rebuilt from the parsed numbers.
    return join({"gres", fields[1], fields[2], reading.value, reading.flag, reading.unit});
}

}  // namespace vornsim
