/*
 * Works byte by byte and keeps its state between calls, so a line may arrive split over several
 * feed() calls, even between its CR and LF.
 */
#include "LineFramer.h"

#include "TextRules.h"

namespace vornsim {

std::vector<LineFramer::Event> LineFramer::feed(std::string_view bytes)
{
    std::vector<Event> events;
    for (const char c : bytes) {
        if (sawCr_) {
            sawCr_ = false;
            if (c == '\n') {
                events.push_back(finish());
                continue;
            }
            // The CR held back did not end the line. In CR CR LF the first CR is added here and
            // spoils the line; the second is held and ends it.
            add('\r');
        }
        if (c == '\r')
            sawCr_ = true;
        else
            add(c);
    }
    return events;
}

void LineFramer::add(char c)
{
    if (c < 0x20 || c > 0x7E)
        control_ = true;
    // Only the first bytes are kept: enough to judge the line and show it in the log, whatever its length.
    if (pending_.size() <= TextRules::maxLineLength)
        pending_ += c;
    ++length_;
}

LineFramer::Event LineFramer::finish()
{
    Event event{Event::Kind::Line, std::move(pending_), {}, length_};
    // Length is tested first, so a long line that also holds control bytes is reported as
    // overlong.
    if (length_ > TextRules::maxLineLength)
        event.reason = "overlong";
    else if (control_)
        event.reason = "control";
    else if (length_ == 0)
        event.reason = "empty";
    if (!event.reason.empty())
        event.kind = Event::Kind::Dropped;
    pending_.clear();
    length_ = 0;
    control_ = false;
    return event;
}

}  // namespace vornsim
