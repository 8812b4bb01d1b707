#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vornsim {

// Collects received bytes into CR LF terminated lines. A line longer than 255 characters, one that
// holds any byte outside printable ASCII (a lone CR or LF included) and an empty line are dropped whole.
class LineFramer {
public:
    struct Event {
        enum class Kind { Line, Dropped };
        Kind kind;
        std::string text;    // the line, or for a dropped line its first bytes
        std::string reason;  // "overlong", "control" or "empty" for a dropped line
        std::size_t length;  // characters before the CR LF
    };

    std::vector<Event> feed(std::string_view bytes);

private:
    void add(char c);
    Event finish();

    std::string pending_;
    std::size_t length_ = 0;
    bool control_ = false;
    bool sawCr_ = false;
};

}  // namespace vornsim
