#include "CommandLine.h"

#include "ScenarioParser.h"
#include "SimError.h"
#include "TextRules.h"

#include <map>
#include <stdexcept>

namespace vornsim {

namespace {

using Edit = std::function<void(Scenario&)>;
using Options = CommandLine::Options;

// The exception thrown here does not know the option; addChecked() or applyValue() puts the name
// in front.
std::int64_t number(const std::string& text)
{
    // The bounds are half the 64-bit range, so the sum of two accepted values cannot overflow.
    const auto value = TextRules::parseInteger(text, INT64_MIN / 2, INT64_MAX / 2);
    if (!value)
        throw std::invalid_argument("\"" + TextRules::escape(text) + "\" is not a whole number");
    return *value;
}

// "KEY=REST": the text before the first '=' and the rest, or the whole text and nothing.
std::pair<std::string, std::optional<std::string>> splitAssignment(const std::string& text)
{
    // Only the first '=' splits, so --reading=12=5 gives --reading and 12=5, which readingEdit()
    // splits again. "KEY=" yields an empty rest, which is not the same as no rest.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return {text, std::nullopt};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Builds the edit for one reading: 12=3.5,1 sets value 3.5 and flag 1 for test 12 and keeps the
// default unit.
Edit readingEdit(const std::string& value)
{
    const auto [testText, rest] = splitAssignment(value);
    if (!rest)
        throw std::invalid_argument("expected TEST=VALUE[,FLAG[,UNIT]]");
    const std::int64_t test = number(testText);
    Scenario::Reading reading = Scenario::defaultReading(test);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept: 5,,mg gives 5, an empty flag and mg. The last part has no comma after
    // it and is added below the loop, so parts[0] exists even for an empty rest.
    for (std::size_t comma; (comma = rest->find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(rest->substr(start, comma - start));
    parts.push_back(rest->substr(start));
    if (parts.size() > 3)
        throw std::invalid_argument("expected TEST=VALUE[,FLAG[,UNIT]]");
    reading.value = parts[0];
    // A missing flag becomes 0 whatever the default reading holds, while a missing unit leaves the
    // default in place.
    reading.flag = parts.size() > 1 ? parts[1] : "0";
    if (parts.size() > 2)
        reading.unit = parts[2];
    return [test, reading](Scenario& s) { s.setReading(test, reading); };
}

// Builds the edit that makes a test refuse: 12=6005:2 gives test 12, code 6005 and the
// two-parameter form; 12:2 keeps the default code. The argument is taken by value because the
// suffix is cut off it.
Edit unsupportedEdit(std::string value)
{
    Scenario::Unsupported answer;
    // The suffix has to go before the split, or number() would be handed 6005:2 instead of 6005.
    if (value.ends_with(":2")) {
        answer.twoParameters = true;
        value.resize(value.size() - 2);
    }
    const auto [testText, code] = splitAssignment(value);
    const std::int64_t test = number(testText);
    if (code)
        answer.code = number(*code);
    return [test, answer](Scenario& s) { s.setUnsupported(test, answer); };
}

// WORD alone takes the parser's default reply, while "WORD=" passes an empty reply to the setter.
Edit wrongReplyEdit(const std::string& value)
{
    const auto [word, reply] = splitAssignment(value);
    const std::string replyWord = reply.value_or(ScenarioParser::defaultWrongReply);
    // The lambda needs its own copies: it runs again in scenario(), when the split pieces are
    // gone.
    return [word = word, replyWord](Scenario& s) { s.setWrongReply(word, replyWord); };
}

// LINE may itself contain '=', since the split is at the first one. Unlike in wrongReplyEdit(),
// leaving the '=' out is a fault.
Edit rawReplyEdit(const std::string& value)
{
    const auto [word, line] = splitAssignment(value);
    if (!line)
        throw std::invalid_argument("expected WORD=LINE");
    return [word = word, line = *line](Scenario& s) { s.setRawReply(word, line); };
}

Edit unsolicitedEdit(const std::string& value)
{
    const auto [word, line] = splitAssignment(value);
    if (!line)
        throw std::invalid_argument("expected WORD=LINE");
    return [word = word, line = *line](Scenario& s) { s.setUnsolicited(word, line); };
}

// Options that take a value and change the scenario.
using EditMaker = std::function<Edit(const std::string& option, const std::string& value)>;

// Maps an option to the maker of its edit. takesValue() and applyValue() both read this table, so
// a new entry works without a change in either.
const std::map<std::string, EditMaker>& valueEdits()
{
    static const std::map<std::string, EditMaker> table{
        {"--type", [](auto&, const std::string& v) -> Edit { return [v](Scenario& s) { s.setType(v); }; }},
        {"--serial", [](auto&, const std::string& v) -> Edit { return [v](Scenario& s) { s.setSerial(v); }; }},
        {"--firmware", [](auto&, const std::string& v) -> Edit { return [v](Scenario& s) { s.setFirmware(v); }; }},
        {"--reading", [](auto&, const std::string& v) { return readingEdit(v); }},
        {"--unsupported", [](auto&, const std::string& v) { return unsupportedEdit(v); }},
        {"--silent",
         [](auto&, const std::string& v) -> Edit {
             // number() runs while the edit is being made, so a bad number throws from the maker;
             // what the setter rejects shows only when the edit runs.
             return [n = number(v)](Scenario& s) { s.setSilentCount(n); };
         }},
        {"--silent-word",
         [](auto&, const std::string& v) -> Edit { return [v](Scenario& s) { s.addSilentWord(v); }; }},
        {"--wrong-reply", [](auto&, const std::string& v) { return wrongReplyEdit(v); }},
        {"--raw-reply", [](auto&, const std::string& v) { return rawReplyEdit(v); }},
        {"--unsolicited", [](auto&, const std::string& v) { return unsolicitedEdit(v); }},
        {"--garbage-after",
         [](auto&, const std::string& v) -> Edit {
             return [n = number(v)](Scenario& s) { s.setGarbageAfter(n); };
         }},
        {"--overlong-after",
         [](auto&, const std::string& v) -> Edit {
             return [n = number(v)](Scenario& s) { s.setOverlongAfter(n); };
         }},
        {"--delay",
         [](auto&, const std::string& v) -> Edit {
             return [n = number(v)](Scenario& s) { s.setDelayMs(n); };
         }},
        {"--hangup-after",
         [](auto&, const std::string& v) -> Edit {
             return [n = number(v)](Scenario& s) { s.setHangupAfter(n); };
         }},
    };
    return table;
}

// An empty string counts as given, because the optional then holds a value: "--log=" followed by
// --log=x is refused.
void setOnce(std::optional<std::string>& field, const std::string& option, const std::string& value)
{
    if (field)
        throw SimError(option + " given twice");
    field = value;
}

// Line::None stands for "not chosen yet", so a second --pty is refused just like --pty together
// with --device.
void setLine(Options& options, Options::Line line, const std::string& devicePath = {})
{
    if (options.line != Options::Line::None)
        throw SimError("give one of --pty and --device PATH, once");
    options.line = line;
    options.devicePath = devicePath;
}

// Applies the edit to a scratch scenario so that a bad value is a usage fault now, not later.
void addChecked(Options& options, const std::string& option, Edit edit)
{
    // The scratch holds only defaults, so the check does not depend on the scenario file or on
    // earlier options.
    Scenario scratch;
    try {
        // The edit runs here and again in scenario(), so it must not move its captured values
        // away.
        edit(scratch);
    } catch (const std::invalid_argument& error) {
        throw SimError(option + ": " + error.what());
    }
    options.edits.push_back(std::move(edit));
}

// Decides whether parse() may consume the next argument. An option handled in applyValue() but
// absent here would end in applyFlag() as unknown.
bool takesValue(const std::string& option)
{
    return valueEdits().contains(option) || option == "--device" || option == "--scenario" || option == "--log";
}

// --garbage and --overlong are their "-after" forms with N = 0: active for command numbers above
// 0, so from the first command on.
void applyFlag(Options& options, const std::string& option)
{
    if (option == "--help")
        options.help = true;
    else if (option == "--pty")
        setLine(options, Options::Line::Pty);
    else if (option == "--garbage")
        addChecked(options, option, [](Scenario& s) { s.setGarbageAfter(0); });
    else if (option == "--overlong")
        addChecked(options, option, [](Scenario& s) { s.setOverlongAfter(0); });
    else
        throw SimError("unknown option " + option);
}

// Expects an option that takesValue() accepted; for another name the lookup with at() would throw
// std::out_of_range.
void applyValue(Options& options, const std::string& option, const std::string& value)
{
    if (option == "--device") {
        setLine(options, Options::Line::Device, value);
    } else if (option == "--scenario") {
        setOnce(options.scenarioFile, option, value);
    } else if (option == "--log") {
        setOnce(options.logFile, option, value);
    } else {
        // Catches what the maker throws, such as number() on "abc"; a fault found by running the
        // edit has already become a SimError in addChecked().
        try {
            addChecked(options, option, valueEdits().at(option)(option, value));
        } catch (const std::invalid_argument& error) {
            throw SimError(option + ": " + error.what());
        }
    }
}

}  // namespace

// Accepts both --log=FILE and --log FILE, and throws at the first fault it meets.
CommandLine::Options CommandLine::parse(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto [option, value] = splitAssignment(args[i]);
        if (!option.starts_with("--"))
            throw SimError("unexpected argument \"" + TextRules::escape(args[i]) + "\"");
        if (!takesValue(option)) {
            if (value)
                throw SimError(option + " takes no value");
            applyFlag(options, option);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size())
                throw SimError(option + " needs a value");
            // Takes the next argument as it is, even one starting with "--", and moves i past it
            // so that the loop does not read it as an option.
            value = args[++i];
        }
        applyValue(options, option, *value);
    }
    // --help lifts only the need for a line; a fault in another argument has already thrown by
    // now.
    if (!options.help && options.line == Options::Line::None)
        throw SimError("give one of --pty and --device PATH");
    return options;
}

// The file is read here and not in parse(), so a fault in it shows only at this call. The edits
// run after it, so the command line wins.
Scenario CommandLine::scenario(const Options& options)
{
    Scenario scenario = options.scenarioFile ? ScenarioParser::parseFile(*options.scenarioFile) : Scenario{};
    for (const auto& edit : options.edits)
        edit(scenario);
    return scenario;
}

std::string CommandLine::usage()
{
    return R"(Usage: vorn-sim (--pty | --device PATH) [options]
Simulates a VORN tester on a serial line.

  --pty                    create a pseudo-terminal; its path is the first line of output
  --device PATH            serve an existing serial device (9600 baud, 8O1, raw)
  --scenario FILE          load a scenario file (format: share/doc/velmo/SCENARIO.md)
  --type T, --serial S, --firmware F
                           the identity sent in "irem"
  --reading TEST=VALUE[,FLAG[,UNIT]]
                           the "gres" reading of a test (repeatable)
  --unsupported TEST[=CODE][:2]
                           answer STST and GRES of TEST with ERRM,CODE (default 6002);
                           ":2" sends the two-parameter form ERRM,TEST,CODE (repeatable)
  --silent N               ignore the first N commands
  --silent-word WORD       never answer WORD (repeatable)
  --wrong-reply WORD[=REPLY]
                           answer WORD with the reply word REPLY (default "nack") (repeatable)
  --raw-reply WORD=LINE    answer WORD with LINE exactly (repeatable)
  --unsolicited WORD=LINE  send LINE unasked right after the reply to WORD (repeatable)
  --garbage                send a line with control characters before every reply
  --garbage-after N        the same from the reply to command N+1 on
  --overlong               send a 300-character line before every reply
  --overlong-after N       the same from the reply to command N+1 on
  --delay MS               wait MS milliseconds before each reply
  --hangup-after N         close the line after the Nth command and exit
  --log FILE               log every frame with a monotonic timestamp
  --help                   show this text

Options apply over the scenario file, in the order given. Exit codes: 0 stopped by a signal,
a hang-up or --hangup-after; 1 the line or log could not be opened; 2 wrong usage or scenario.
)";
}

}  // namespace vornsim
