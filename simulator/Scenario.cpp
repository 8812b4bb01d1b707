/*
 * Checks the settings of a simulated tester, stores them and looks them up again. Each setter runs
 * its checks before it assigns, so a rejected argument throws and leaves the scenario as it was.
 * Per-test and per-word settings live in maps, where setting the same key again replaces the
 * earlier entry. Looking up a key that was not set gives an empty optional, except that a reading
 * falls back to the default of its test family.
 */
#include "Scenario.h"

#include "TextRules.h"

#include <array>
#include <stdexcept>

namespace vornsim {

namespace {

// Identity and reading texts stay short so that every reply fits the 255-character line.
constexpr std::size_t maxFieldLength = 40;

// Both bounds belong to the range, so a row with equal bounds covers a single test number.
struct FamilyDefault {
    std::int64_t first;
    std::int64_t last;
    const char* value;
    const char* unit;
};

// One plausible healthy reading per test family; the first matching row wins. Each comes in the
// unit in which its value is a whole number (milliohm after the "Ohm" conversion): results and
// reports show readings as whole numbers. A tester's line is ASCII, so microampere is "uA".
constexpr std::array<FamilyDefault, 10> familyDefaults{{
    {210, 210, "230.0", "V"},         // mains voltage
    {410, 420, "0.123", "Ohm"},       // protective earth resistance
    {610, 640, "250", "uA"},          // earth leakage current
    {710, 760, "50", "uA"},           // enclosure leakage current
    {910, 965, "10", "uA"},           // patient leakage current
    {1010, 1020, "199.9", "MOhm"},    // insulation resistance
    {1110, 1165, "10", "uA"},         // patient leakage current, single lead
    {1210, 1220, "20", "uA"},         // patient auxiliary current
    {1230, 1235, "1500", "mA"},       // load current
    {1240, 1245, "150", "uA"},        // differential leakage current
}};

// An empty text passes, since only length, commas and unprintable characters are refused. The
// message shows the text escaped, so that control bytes in it stay visible.
void requireField(const std::string& what, const std::string& text)
{
    if (!TextRules::isField(text) || text.size() > maxFieldLength)
        throw std::invalid_argument(what + " \"" + TextRules::escape(text) +
                                    "\" must be at most 40 printable characters without ','");
}

// Unlike requireField(), this refuses an empty text and any space.
void requireWord(const std::string& what, const std::string& text)
{
    if (!TextRules::isWord(text) || text.size() > maxFieldLength)
        throw std::invalid_argument(what + " \"" + TextRules::escape(text) +
                                    "\" must be 1 to 40 printable characters without space or ','");
}

void requireTest(std::int64_t test)
{
    if (test < 1 || test > Scenario::maxTestNumber)
        throw std::invalid_argument("test number " + std::to_string(test) + " must be 1 to 2147483647");
}

unsigned requireCount(const std::string& what, std::int64_t value, std::int64_t min, std::int64_t max)
{
    // The comparison is made on the 64-bit value, before the cast: -1 is refused here, whereas
    // casting it first would turn it into a huge unsigned number.
    if (value < min || value > max)
        throw std::invalid_argument(what + " " + std::to_string(value) + " must be " + std::to_string(min) + " to " +
                                    std::to_string(max));
    return static_cast<unsigned>(value);
}

template <typename Map>
std::optional<typename Map::mapped_type> lookUp(const Map& map, const typename Map::key_type& key)
{
    // Uses find() because operator[] would insert an entry for a missing key and cannot be called
    // on a const map.
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

}  // namespace

Scenario::Reading Scenario::defaultReading(std::int64_t test)
{
    for (const FamilyDefault& family : familyDefaults) {
        // For example, 615 lies in 610 to 640 and gives 250 uA, while 700 is in no row and gets
        // the 1.000 V below.
        if (test >= family.first && test <= family.last)
            return {family.value, "0", family.unit};
    }
    return {"1.000", "0", "V"};
}

void Scenario::setType(const std::string& type)
{
    requireField("tester type", type);
    identity_.type = type;
}

void Scenario::setSerial(const std::string& serial)
{
    requireField("serial number", serial);
    identity_.serial = serial;
}

void Scenario::setFirmware(const std::string& firmware)
{
    requireField("firmware version", firmware);
    identity_.firmware = firmware;
}

Scenario::Reading Scenario::reading(std::int64_t test) const
{
    // The default is computed even when a reading is stored; value_or() then drops it.
    return lookUp(readings_, test).value_or(defaultReading(test));
}

void Scenario::setReading(std::int64_t test, const Reading& reading)
{
    // All four checks come before the assignment, so a bad unit cannot leave a half-changed
    // reading.
    requireTest(test);
    requireField("reading", reading.value);
    requireField("over-range flag", reading.flag);
    requireField("unit", reading.unit);
    readings_[test] = reading;
}

std::optional<Scenario::Unsupported> Scenario::unsupported(std::int64_t test) const
{
    return lookUp(unsupported_, test);
}

void Scenario::setUnsupported(std::int64_t test, const Unsupported& answer)
{
    requireTest(test);
    // Only the check matters here: the returned unsigned is dropped, and the code is stored as the
    // 64-bit number it came as.
    requireCount("error code", answer.code, 0, 32767);
    unsupported_[test] = answer;
}

void Scenario::setSilentCount(std::int64_t count)
{
    silentCount_ = requireCount("silent count", count, 0, maxCount);
}

void Scenario::addSilentWord(const std::string& word)
{
    requireWord("silent word", word);
    silentWords_.insert(word);
}

std::optional<std::string> Scenario::wrongReply(const std::string& word) const
{
    return lookUp(wrongReplies_, word);
}

void Scenario::setWrongReply(const std::string& word, const std::string& reply)
{
    requireWord("command word", word);
    requireWord("wrong reply word", reply);
    wrongReplies_[word] = reply;
}

std::optional<std::string> Scenario::rawReply(const std::string& word) const
{
    return lookUp(rawReplies_, word);
}

void Scenario::setRawReply(const std::string& word, const std::string& line)
{
    requireWord("command word", word);
    // A whole line follows a looser rule than a word: commas and spaces are allowed, and up to 255
    // characters, but an empty line is refused.
    if (!TextRules::isLine(line))
        throw std::invalid_argument("raw reply \"" + TextRules::escape(line) +
                                    "\" must be 1 to 255 printable characters");
    rawReplies_[word] = line;
}

std::optional<std::string> Scenario::unsolicited(const std::string& word) const
{
    return lookUp(unsolicited_, word);
}

void Scenario::setUnsolicited(const std::string& word, const std::string& line)
{
    requireWord("command word", word);
    if (!TextRules::isLine(line))
        throw std::invalid_argument("unsolicited line \"" + TextRules::escape(line) +
                                    "\" must be 1 to 255 printable characters");
    unsolicited_[word] = line;
}

void Scenario::setGarbageAfter(std::int64_t commands)
{
    // A stored 0 differs from never calling this: garbageAfter() then returns an optional holding
    // 0 instead of an empty one.
    garbageAfter_ = requireCount("garbage start", commands, 0, maxCount);
}

void Scenario::setOverlongAfter(std::int64_t commands)
{
    overlongAfter_ = requireCount("over-long start", commands, 0, maxCount);
}

void Scenario::setDelayMs(std::int64_t ms)
{
    delayMs_ = requireCount("delay", ms, 0, maxDelayMs);
}

void Scenario::setHangupAfter(std::int64_t commands)
{
    // The minimum is 1 here, unlike the other counts, so 0 is refused and cannot be used to switch
    // the hang-up off.
    hangupAfter_ = requireCount("hang-up count", commands, 1, maxCount);
}

}  // namespace vornsim
