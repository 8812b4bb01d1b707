// Draws the PDF of a run's report on a thread of its own: the run hands it the report's pages as
// soon as they are known and goes on with the results file and the other reports meanwhile.
// One small drawing made early in the run (warmUp) loads the fonts of that thread, which stay
// loaded for the drawing of the report itself. It is made once: drawing the report as it grows
// after every element would cost the square of the run's length. The details of the report, the
// larger part, are laid out on that thread as they come (appendDetails), element after element,
// and so is the head with its results table (layHead, ReportHeadLayout), now and then as its rows
// change, so that the report's end lays out only what the end changed (the last rows, the summary,
// the last details) and draws the pages.
#pragma once

#include "workbench/run/RunReport.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace workbench {

class ReportPrinter {
public:
    ReportPrinter();
    // Waits for the drawing under way; drawings not begun are dropped.
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // Draws `pages` and throws the PDF away, the first time only: later warm-ups are ignored.
    void warmUp(RunReport::Pages pages);
    // Whether a warm-up was given already (so that the caller need not make its pages).
    bool warmedUp();
    // Lays out `html`, the next part of the details (RunReport::Pages::details), after those given
    // before; restartDetails() drops them. A print() whose details begin with them lays out only
    // the rest.
    void appendDetails(QString html);
    void restartDetails();
    // Whether a head is wanted now: none is waiting, and the last one's layout was long enough ago
    // that laying them out takes a small share of the thread's time. The results table is laid
    // out whole each time, so a head after every element would cost the square of the run.
    bool headWanted();
    // Lays out `head` without its end; a print() whose head has the same start and number of rows
    // replaces the rows that changed since and adds the end.
    void layHead(RunReport::Head head);
    // Starts drawing `pages`, before any warm-up still waiting (which are dropped); take() answers
    // the PDF.
    void print(RunReport::Pages pages);
    // The PDF of the last print(), once it is drawn: waits for it in the event loop, at most
    // `milliseconds`. Empty when it was not drawn in time or could not be drawn.
    QByteArray take(int milliseconds);

private:
    struct Drawing {
        enum class Kind { WarmUp, Print, Details, Restart, Head };
        Kind kind = Kind::WarmUp;
        RunReport::Pages pages;
        RunReport::Head head;
        // The number of the print() that asked for it.
        std::uint64_t print = 0;
        QString details;
    };
    // The details laid out so far; only the printer's thread touches it.
    struct LaidOut;

    void serve();
    QByteArray draw(const RunReport::Pages& pages, LaidOut& laidOut);
    void lay(LaidOut& laidOut, const QString& html);
    void layHead(LaidOut& laidOut, const RunReport::Head& head);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Drawing> m_waiting;
    // The number of the last print(); only its PDF is kept.
    std::uint64_t m_lastPrint = 0;
    std::optional<QByteArray> m_printed;
    // A head is waiting in m_waiting; none is wanted before m_nextHead.
    bool m_headWaiting = false;
    std::chrono::steady_clock::time_point m_nextHead;
    bool m_warmedUp = false;
    bool m_ending = false;
    // A thread of Qt's: drawing a text document starts timers, which need Qt's event dispatcher.
    std::unique_ptr<QThread> m_thread;
};

} // namespace workbench
