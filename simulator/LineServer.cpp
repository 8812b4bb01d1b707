/*
 * Runs the service as one single-threaded loop around ppoll(). Received bytes pass through the
 * framer to handleLine(), which asks the engine for an answer and queues its frames with a due
 * time. sendDueReplies() moves due frames into output_, and flushOutput() writes as much of that
 * as the line accepts. Reading and writing both count on EAGAIN to return to the loop, so the
 * descriptor has to be non-blocking.
 */
#include "LineServer.h"

#include "TextRules.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vornsim {

namespace {

constexpr std::chrono::milliseconds drainLimit{2000};

}  // namespace

LineServer::LineServer(ServedLine& line, ProtocolEngine& engine, EventLog& log)
    : line_(line), engine_(engine), log_(log)
{
}

int LineServer::run(const sigset_t& waitMask)
{
    log_.write(EventLog::now(), "START", line_.path());
    while (true) {
        pollfd watched{line_.fd(), POLLIN, 0};
        // POLLOUT is asked for only while output waits; a writable line would otherwise end every
        // wait at once.
        if (!output_.empty())
            watched.events |= POLLOUT;
        const int timeoutMs = pollTimeoutMs();
        // Splits milliseconds into seconds and nanoseconds: 2500 gives 2 s and 500000000 ns.
        timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        // ppoll() swaps the signal mask and starts waiting in one atomic step, so a stop signal
        // that arrives just before the wait still interrupts it.
        const int ready = ::ppoll(&watched, 1, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
        if (ready < 0 && errno == EINTR) {
            log_.write(EventLog::now(), "STOP", "signal");
            return 0;
        }
        if (ready < 0) {
            log_.write(EventLog::now(), "STOP", std::string("poll: ") + std::strerror(errno));
            return 1;
        }
        // A wake-up for POLLOUT alone also comes through here; the read then meets EAGAIN and the
        // loop goes on.
        if (watched.revents != 0 && readInput((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) == Step::Stop)
            return 0;
        // Replies are moved before the flush, so one that is due now goes out in this round.
        sendDueReplies();
        if (flushOutput() == Step::Stop)
            return 0;
        // The scenario's hang-up waits until the queued replies are written, including the one to
        // the last command.
        if (hangUpPending_ && pending_.empty() && output_.empty()) {
            line_.drain(drainLimit);
            log_.write(EventLog::now(), "HANGUP", "after " + std::to_string(engine_.commandCount()) + " commands");
            return 0;
        }
    }
}

LineServer::Step LineServer::readInput(bool hangUpSeen)
{
    char buffer[4096];
    const ssize_t n = ::read(line_.fd(), buffer, sizeof buffer);
    // After a hang-up EAGAIN means that no more data will come, so it falls through to the stop
    // below. Data still buffered is read and served first.
    if (n < 0 && (errno == EAGAIN || errno == EINTR) && !hangUpSeen)
        return Step::Continue;
    if (n <= 0) {
        // End of file or EIO: the peer has gone; a dead line is never polled again.
        const char* why = n == 0 ? "peer closed the line" : hangUpSeen && errno == EAGAIN ? "peer hung up" : std::strerror(errno);
        log_.write(EventLog::now(), "HANGUP", why);
        return Step::Stop;
    }
    // One timestamp serves all lines of this read, so their delays count from the same moment.
    const auto received = EventLog::now();
    for (const LineFramer::Event& event : framer_.feed({buffer, static_cast<std::size_t>(n)})) {
        if (event.kind == LineFramer::Event::Kind::Dropped) {
            log_.write(received, "DROP",
                       event.reason + " " + std::to_string(event.length) + " " + TextRules::escape(event.text));
        } else {
            handleLine(event.text, received);
        }
    }
    return Step::Continue;
}

void LineServer::handleLine(const std::string& line, std::chrono::nanoseconds received)
{
    log_.write(received, "RX", line);
    if (hangUpPending_) {
        log_.write(received, "IGNORED", "hang-up pending");
        return;
    }
    ProtocolEngine::Outcome outcome = engine_.handle(line);
    // Set before the check for empty frames, so that a last command left unanswered still closes
    // the line.
    hangUpPending_ = outcome.hangUp;
    if (outcome.frames.empty()) {
        log_.write(received, "IGNORED", outcome.ignoredBecause);
        return;
    }
    // The delay counts from receipt, not from the previous reply: with 200 ms, two commands read
    // together are both due 200 ms later.
    pending_.push_back({received + std::chrono::milliseconds(engine_.delayMs()), std::move(outcome.frames)});
}

void LineServer::sendDueReplies()
{
    while (!pending_.empty() && pending_.front().due <= EventLog::now()) {
        const auto sent = EventLog::now();
        for (const std::string& frame : pending_.front().frames) {
            // Leaves the CR LF out of the log. Each frame must end in these two characters, as the
            // engine's frames do; a shorter one would make the size wrap around.
            const std::string_view shown(frame.data(), frame.size() - 2);
            log_.write(sent, "TX", TextRules::escape(shown));
            output_ += frame;
        }
        pending_.pop_front();
    }
}

LineServer::Step LineServer::flushOutput()
{
    while (!output_.empty()) {
        const ssize_t n = ::write(line_.fd(), output_.data(), output_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return Step::Continue;
        if (n < 0) {
            log_.write(EventLog::now(), "HANGUP", std::string("write: ") + std::strerror(errno));
            return Step::Stop;
        }
        // A partial write leaves the unsent tail at the front for the next attempt.
        output_.erase(0, static_cast<std::size_t>(n));
    }
    return Step::Continue;
}

// Returns -1 to wait without limit and 0 when the front reply is already due. Only the front is
// looked at, as replies leave in queue order.
int LineServer::pollTimeoutMs() const
{
    if (pending_.empty())
        return -1;
    const auto left = pending_.front().due - EventLog::now();
    if (left <= std::chrono::nanoseconds::zero())
        return 0;
    // Rounded up: waking before the due time would only cost another round.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace vornsim
