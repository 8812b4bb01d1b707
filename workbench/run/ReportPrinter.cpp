#include "workbench/run/ReportPrinter.h"

#include "workbench/run/EventWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <utility>

namespace workbench {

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
        m_waiting.push_back({std::move(pages), 0});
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
        std::erase_if(m_waiting, [](const Drawing& drawing) { return drawing.print == 0; });
        m_waiting.push_back({std::move(pages), ++m_lastPrint});
    }
    m_wake.notify_one();
}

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

void ReportPrinter::serve()
{
    for (;;) {
        Drawing drawing;
        {
            std::unique_lock<std::mutex> locked(m_lock);
            m_wake.wait(locked, [this] { return m_ending || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            drawing = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        QByteArray pdf;
        try {
            pdf = RunReport::toPdf(drawing.pages);
        } catch (const std::exception&) {
            // Nothing drawn: take() answers an empty PDF, which the run reports as not written.
            pdf.clear();
        }
        if (drawing.print == 0) continue;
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
