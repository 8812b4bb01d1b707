/*
 * Turns scenario text into a Scenario, one line at a time. A line is split at blanks, its first
 * token picks a handler from a table, and the handler passes the remaining tokens to the setters
 * of Scenario, which check ranges and characters. Two keys bypass the table because their last
 * argument may contain blanks. Faults travel as std::invalid_argument up to the reading loop,
 * which adds the file name and line number and throws SimError instead. Lines take effect in file
 * order, so a later value replaces an earlier one for the same setting.
 */
#include "ScenarioParser.h"

#include "SimError.h"
#include "TextRules.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vornsim {

namespace {

using Arguments = std::vector<std::string>;

// A run of spaces and tabs counts as one separator and blanks at either end give no empty token,
// so a blank line yields an empty vector.
std::vector<std::string> splitBlanks(std::string_view line)
{
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos)
            return tokens;
        const std::size_t end = line.find_first_of(" \t", pos);
        // For the last token end may be npos; substr() cuts the oversized length to what is left.
        tokens.emplace_back(line.substr(pos, end - pos));
        if (end == std::string_view::npos)
            return tokens;
        pos = end;
    }
}

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::int64_t number(const std::string& what, const std::string& text)
{
    // These wide limits only keep the value well inside 64 bits; the setter that receives it
    // applies the real range.
    const auto value = TextRules::parseInteger(text, INT64_MIN / 2, INT64_MAX / 2);
    if (!value)
        throw std::invalid_argument(what + " \"" + TextRules::escape(text) + "\" is not a whole number");
    return *value;
}

void requireCount(const Arguments& args, std::size_t min, std::size_t max, const char* usage)
{
    // The key is no longer among the arguments here, so min and max count only what follows it.
    if (args.size() < min || args.size() > max)
        throw std::invalid_argument(std::string("expected: ") + usage);
}

void identity(Scenario& s, const Arguments& a)
{
    requireCount(a, 3, 3, "identity TYPE SERIAL FIRMWARE");
    // If a later setter throws, the earlier ones have already changed the scenario; parse() then
    // gives up the whole scenario, so the partial change is not seen.
    s.setType(a[0]);
    s.setSerial(a[1]);
    s.setFirmware(a[2]);
}

void reading(Scenario& s, const Arguments& a)
{
    requireCount(a, 2, 4, "reading TEST VALUE [FLAG [UNIT]]");
    const std::int64_t test = number("test number", a[0]);
    // Starting from the family default keeps its unit when the line names none: "reading 615 300"
    // stores 300, flag 0 and uA.
    Scenario::Reading r = Scenario::defaultReading(test);
    r.value = a[1];
    r.flag = a.size() > 2 ? a[2] : "0";
    if (a.size() > 3)
        r.unit = a[3];
    s.setReading(test, r);
}

void unsupported(Scenario& s, const Arguments& a)
{
    requireCount(a, 1, 3, "unsupported TEST [CODE] [two]");
    Scenario::Unsupported answer;
    std::size_t next = 1;
    // The code may be left out: "unsupported 410 two" skips this step, keeps the default 6002 and
    // still sets twoParameters below.
    if (a.size() > next && a[next] != "two")
        answer.code = number("error code", a[next++]);
    if (a.size() > next) {
        if (a[next] != "two")
            throw std::invalid_argument("expected \"two\" after the error code, got \"" + a[next] + "\"");
        answer.twoParameters = true;
        ++next;
    }
    // Catches an argument left over after "two", as in "unsupported 410 two 7000", which the count
    // check lets through.
    if (a.size() > next)
        throw std::invalid_argument("expected: unsupported TEST [CODE] [two]");
    s.setUnsupported(number("test number", a[0]), answer);
}

std::int64_t afterCount(const Arguments& a, const char* usage)
{
    requireCount(a, 0, 2, usage);
    if (a.empty())
        return 0;
    // A lone "after" passes the count check above and is refused here.
    if (a.size() != 2 || a[0] != "after")
        throw std::invalid_argument(std::string("expected: ") + usage);
    return number("command count", a[1]);
}

using Handler = std::function<void(Scenario&, const Arguments&)>;

const std::map<std::string, Handler, std::less<>>& handlers()
{
    // Built on the first call and shared by all later ones.
    static const std::map<std::string, Handler, std::less<>> table{
        {"identity", identity},
        {"reading", reading},
        {"unsupported", unsupported},
        {"silent",
         [](Scenario& s, const Arguments& a) {
             requireCount(a, 1, 1, "silent N");
             s.setSilentCount(number("silent count", a[0]));
         }},
        {"silent-word",
         [](Scenario& s, const Arguments& a) {
             requireCount(a, 1, 1, "silent-word WORD");
             s.addSilentWord(a[0]);
         }},
        {"wrong-reply",
         [](Scenario& s, const Arguments& a) {
             requireCount(a, 1, 2, "wrong-reply WORD [REPLY]");
             s.setWrongReply(a[0], a.size() > 1 ? a[1] : ScenarioParser::defaultWrongReply);
         }},
        {"garbage",
         [](Scenario& s, const Arguments& a) { s.setGarbageAfter(afterCount(a, "garbage [after N]")); }},
        {"overlong",
         [](Scenario& s, const Arguments& a) { s.setOverlongAfter(afterCount(a, "overlong [after N]")); }},
        {"delay",
         [](Scenario& s, const Arguments& a) {
             requireCount(a, 1, 1, "delay MS");
             s.setDelayMs(number("delay", a[0]));
         }},
        {"hangup-after",
         [](Scenario& s, const Arguments& a) {
             requireCount(a, 1, 1, "hangup-after N");
             s.setHangupAfter(number("hang-up count", a[0]));
         }},
    };
    return table;
}

// raw-reply and unsolicited keep the rest of the line after their word as one text, blanks
// inside included.
void wordAndLine(std::string_view key, std::string_view rest,
                 void (Scenario::*set)(const std::string&, const std::string&), Scenario& s)
{
    rest = trimBlanks(rest);
    // The text is trimmed at both ends, so a blank found here always has some text after it, and
    // LINE cannot be empty.
    const std::size_t blank = rest.find_first_of(" \t");
    if (blank == std::string_view::npos)
        throw std::invalid_argument("expected: " + std::string(key) + " WORD LINE");
    (s.*set)(std::string(rest.substr(0, blank)), std::string(trimBlanks(rest.substr(blank))));
}

void parseLine(Scenario& scenario, std::string_view line)
{
    std::vector<std::string> tokens = splitBlanks(line);
    // A '#' marks a comment only at the start of the first token; further on it is ordinary text.
    if (tokens.empty() || tokens.front().starts_with('#'))
        return;
    const std::string key = tokens.front();
    if (key == "raw-reply" || key == "unsolicited") {
        // The trimmed line starts with the key, so dropping key.size() characters leaves exactly
        // the part after it.
        wordAndLine(key, trimBlanks(line).substr(key.size()),
                    key == "raw-reply" ? &Scenario::setRawReply : &Scenario::setUnsolicited, scenario);
        return;
    }
    const auto handler = handlers().find(key);
    if (handler == handlers().end())
        throw std::invalid_argument("unknown key \"" + TextRules::escape(key) + "\"");
    // Handlers expect a[0] to be the first argument, not the key.
    tokens.erase(tokens.begin());
    handler->second(scenario, tokens);
}

}  // namespace

Scenario ScenarioParser::parse(std::istream& in, const std::string& fileName)
{
    Scenario scenario;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // Files with CR LF line ends would otherwise carry the CR into the last argument.
        if (line.ends_with('\r'))
            line.pop_back();
        try {
            parseLine(scenario, line);
        } catch (const std::invalid_argument& error) {
            throw SimError(fileName + ":" + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    // The loop ends the same way at the end of the file and on a read error; without this test a
    // partly read file would pass as complete.
    if (in.bad())
        throw SimError(fileName + ": read error");
    return scenario;
}

Scenario ScenarioParser::parseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SimError(path + ": cannot read scenario: " + std::strerror(errno));
    return parse(in, path);
}

}  // namespace vornsim
