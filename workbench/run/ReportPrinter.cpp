#include "workbench/run/ReportPrinter.h"

#include "workbench/run/EventWait.h"
#include "workbench/run/ReportHeadLayout.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <utility>
#include <vector>

namespace workbench {

namespace {

// A head is laid out at most once in this many times the last one took: a fiftieth of the
// printer's thread.
constexpr int kHeadShare = 50;

} // namespace

// m_thread is the last member, so the lock, the queue and the flags exist before serve() starts to
// use them.
ReportPrinter::ReportPrinter() : m_thread(QThread::create([this] { serve(); }))
{
    m_thread->setObjectName(QStringLiteral("ReportPrinter"));
    m_thread->start();
}

ReportPrinter::~ReportPrinter()
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_ending = true;
        // serve() leaves only when the queue is empty, so without this it would first draw
        // everything still waiting.
        m_waiting.clear();
    }
    m_wake.notify_one();
    m_thread->wait();
}

void ReportPrinter::warmUp(RunReport::Pages pages)
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        if (std::exchange(m_warmedUp, true)) return;
        m_waiting.push_back({Drawing::Kind::WarmUp, std::move(pages), {}, 0, {}});
    }
    m_wake.notify_one();
}

void ReportPrinter::appendDetails(QString html)
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_waiting.push_back({Drawing::Kind::Details, {}, {}, 0, std::move(html)});
    }
    m_wake.notify_one();
}

void ReportPrinter::restartDetails()
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_waiting.push_back({Drawing::Kind::Restart, {}, {}, 0, {}});
    }
    m_wake.notify_one();
}

bool ReportPrinter::headWanted()
{
    const std::lock_guard<std::mutex> locked(m_lock);
    return !m_headWaiting && std::chrono::steady_clock::now() >= m_nextHead;
}

void ReportPrinter::layHead(RunReport::Head head)
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        std::erase_if(m_waiting, [](const Drawing& drawing) { return drawing.kind == Drawing::Kind::Head; });
        m_waiting.push_back({Drawing::Kind::Head, {}, std::move(head), 0, {}});
        m_headWaiting = true;
    }
    m_wake.notify_one();
}

bool ReportPrinter::warmedUp()
{
    const std::lock_guard<std::mutex> locked(m_lock);
    return m_warmedUp;
}

void ReportPrinter::print(RunReport::Pages pages)
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_printed.reset();
        // Warm-ups not begun yet would only keep the report waiting.
        // So would heads: the report's own is laid out with it.
        std::erase_if(m_waiting, [](const Drawing& drawing) {
            return drawing.kind == Drawing::Kind::WarmUp || drawing.kind == Drawing::Kind::Head;
        });
        m_headWaiting = false;
        m_waiting.push_back({Drawing::Kind::Print, std::move(pages), {}, ++m_lastPrint, {}});
    }
    m_wake.notify_one();
}

// Fetching empties the slot: a second call without a new print() waits out its time. After a
// timeout the PDF may still arrive for a later call.
QByteArray ReportPrinter::take(int milliseconds)
{
    const auto printed = [this] {
        const std::lock_guard<std::mutex> locked(m_lock);
        return m_printed.has_value();
    };
    if (!EventWait::until(printed, milliseconds)) return {};
    const std::lock_guard<std::mutex> locked(m_lock);
    return std::exchange(m_printed, std::nullopt).value_or(QByteArray());
}

struct ReportPrinter::LaidOut {
    // A writer that is never drawn on: the details are laid out for its pages, as the PDF's are.
    QByteArray unused;
    QBuffer buffer{&unused};
    std::unique_ptr<QPdfWriter> writer;
    QSize area;
    std::unique_ptr<QTextDocument> document;
    // What the document holds: the length of each part given and a hash of them all, rather than a
    // copy of the details beside those of the run and the report.
    std::vector<qsizetype> parts;
    std::size_t digest = 0;
    std::unique_ptr<ReportHeadLayout> head;

    // How much of `details` the document holds already; -1 when it holds anything else.
    qsizetype laidOf(const QString& details) const
    {
        if (!document) return -1;
        qsizetype at = 0;
        std::size_t hash = 0;
        for (const qsizetype part : parts) {
            if (at + part > details.size()) return -1;
            hash = qHash(QStringView(details).mid(at, part), hash);
            at += part;
        }
        return hash == digest ? at : -1;
    }

    void open()
    {
        if (!writer) {
            buffer.open(QIODevice::WriteOnly);
            writer = std::make_unique<QPdfWriter>(&buffer);
            area = RunReport::pdfArea(*writer);
        }
        if (!head) head = std::make_unique<ReportHeadLayout>(*writer, area);
    }
};

void ReportPrinter::layHead(LaidOut& laidOut, const RunReport::Head& head)
{
    const auto begun = std::chrono::steady_clock::now();
    laidOut.open();
    laidOut.head->lay(head);
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> locked(m_lock);
    m_nextHead = now + (now - begun) * kHeadShare;
}

void ReportPrinter::lay(LaidOut& laidOut, const QString& html)
{
    laidOut.open();
    if (!laidOut.document) {
        laidOut.document = std::make_unique<QTextDocument>();
        RunReport::prepare(*laidOut.document, *laidOut.writer, laidOut.area);
        laidOut.parts.clear();
        laidOut.digest = 0;
    }
    QTextCursor end(laidOut.document.get());
    end.movePosition(QTextCursor::End);
    end.insertHtml(html);
    laidOut.parts.push_back(html.size());
    laidOut.digest = qHash(QStringView(html), laidOut.digest);
    // Laid out now, while the run goes on, not when the report is drawn.
    [[maybe_unused]] const int pages = laidOut.document->pageCount();
}

QByteArray ReportPrinter::draw(const RunReport::Pages& pages, LaidOut& laidOut)
{
    laidOut.open();
    QTextDocument& first = laidOut.head->finish(pages.head);
    std::vector<QTextDocument*> parts{&first};
    if (!pages.details.isEmpty()) {
        if (const qsizetype laid = laidOut.laidOf(pages.details); laid >= 0) {
            lay(laidOut, pages.details.mid(laid) + pages.closing);
        } else {
            // Read at once, as the report drawn without a printer reads them.
            laidOut.document = std::make_unique<QTextDocument>();
            RunReport::prepare(*laidOut.document, *laidOut.writer, laidOut.area);
            laidOut.document->setHtml(pages.details + pages.closing);
        }
        parts.push_back(laidOut.document.get());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(pages.title);
        writer.setCreator(QStringLiteral("velmo"));
        const QSize area = RunReport::pdfArea(writer);
        RunReport::paintParts(parts, pages, writer, area, [&](int index) {
            if (index > 0) writer.newPage();
            return QPoint(0, 0);
        });
    }
    // The closing part and the head's end belong to this drawing only.
    laidOut.document.reset();
    return bytes;
}

void ReportPrinter::serve()
{
    LaidOut laidOut;
    for (;;) {
        Drawing drawing;
        {
            std::unique_lock<std::mutex> locked(m_lock);
            m_wake.wait(locked, [this] { return m_ending || !m_waiting.empty(); });
            if (m_ending || m_waiting.empty()) return;
            drawing = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (drawing.kind == Drawing::Kind::Head) {
                // No other head is wanted while this one is laid out.
                m_headWaiting = false;
                m_nextHead = std::chrono::steady_clock::time_point::max();
            }
        }
        QByteArray pdf;
        try {
            switch (drawing.kind) {
            case Drawing::Kind::Details: lay(laidOut, drawing.details); continue;
            case Drawing::Kind::Head: layHead(laidOut, drawing.head); continue;
            case Drawing::Kind::Restart: laidOut.document.reset(); continue;
            case Drawing::Kind::WarmUp: pdf = RunReport::toPdf(drawing.pages); continue;
            case Drawing::Kind::Print: pdf = draw(drawing.pages, laidOut); break;
            }
        } catch (const std::exception&) {
            // Nothing drawn: take() answers an empty PDF, which the run reports as not written;
            // details and a head not laid out are laid out again with the report.
            laidOut.document.reset();
            laidOut.head.reset();
            pdf.clear();
            if (drawing.kind != Drawing::Kind::Print) continue;
        }
        {
            const std::lock_guard<std::mutex> locked(m_lock);
            if (drawing.print != m_lastPrint) continue;
            m_printed = std::move(pdf);
        }
        // Wakes the event loop of the thread waiting in take().
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
    }
}

} // namespace workbench
