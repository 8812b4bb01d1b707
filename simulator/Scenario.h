#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vornsim {

// How the simulated tester behaves: its identity, its readings and the faults it shows.
// Every setter checks its arguments and throws std::invalid_argument with a plain message.
class Scenario {
public:
    struct Identity {
        std::string type = "VORN(IN)";
        std::string serial = "SIM00001";
        std::string firmware = "1.00";
    };

    // One "gres" answer: the reading text, the over-range flag text (normally "0" or "1") and the unit.
    struct Reading {
        std::string value;
        std::string flag = "0";
        std::string unit;
        bool operator==(const Reading&) const = default;
    };

    // An "ERRM" answer to STST and GRES of a test the tester does not support.
    struct Unsupported {
        std::int64_t code = 6002;
        bool twoParameters = false;
        bool operator==(const Unsupported&) const = default;
    };

    static constexpr std::int64_t maxTestNumber = 2147483647;
    static constexpr unsigned maxDelayMs = 60000;
    static constexpr unsigned maxCount = 1000000;

    // The reading of a test family when the scenario names none for the test.
    static Reading defaultReading(std::int64_t test);

    const Identity& identity() const { return identity_; }
    void setType(const std::string& type);
    void setSerial(const std::string& serial);
    void setFirmware(const std::string& firmware);

    Reading reading(std::int64_t test) const;
    void setReading(std::int64_t test, const Reading& reading);

    std::optional<Unsupported> unsupported(std::int64_t test) const;
    void setUnsupported(std::int64_t test, const Unsupported& answer);

    unsigned silentCount() const { return silentCount_; }
    void setSilentCount(std::int64_t count);

    bool isSilentWord(const std::string& word) const { return silentWords_.contains(word); }
    void addSilentWord(const std::string& word);

    std::optional<std::string> wrongReply(const std::string& word) const;
    void setWrongReply(const std::string& word, const std::string& reply);

    std::optional<std::string> rawReply(const std::string& word) const;
    void setRawReply(const std::string& word, const std::string& line);

    // A line sent unasked right after the reply to WORD, e.g. a "gres" before GRES was sent.
    std::optional<std::string> unsolicited(const std::string& word) const;
    void setUnsolicited(const std::string& word, const std::string& line);

    std::optional<unsigned> garbageAfter() const { return garbageAfter_; }
    void setGarbageAfter(std::int64_t commands);

    std::optional<unsigned> overlongAfter() const { return overlongAfter_; }
    void setOverlongAfter(std::int64_t commands);

    unsigned delayMs() const { return delayMs_; }
    void setDelayMs(std::int64_t ms);

    std::optional<unsigned> hangupAfter() const { return hangupAfter_; }
    void setHangupAfter(std::int64_t commands);

private:
    Identity identity_;
    std::map<std::int64_t, Reading> readings_;
    std::map<std::int64_t, Unsupported> unsupported_;
    unsigned silentCount_ = 0;
    std::set<std::string> silentWords_;
    std::map<std::string, std::string> wrongReplies_;
    std::map<std::string, std::string> rawReplies_;
    std::map<std::string, std::string> unsolicited_;
    std::optional<unsigned> garbageAfter_;
    std::optional<unsigned> overlongAfter_;
    unsigned delayMs_ = 0;
    std::optional<unsigned> hangupAfter_;
};

}  // namespace vornsim
