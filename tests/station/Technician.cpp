/*
 * Answers the run's modal windows from a 5 ms timer. Each tick takes the active modal window,
 * chooses by its object name what to do, and queues at most one press, which a flag keeps the
 * following ticks from doubling. Guides go through a small state of their own, which starts afresh
 * with each new guide window and decides between run, stop and accept.
 */
#include "Technician.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

bool usable(const QAbstractButton* button)
{
    return button && button->isVisible() && button->isEnabled();
}

// A hidden label counts as empty, so text left in it from before is not taken for a result.
QString textOf(QWidget* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

Technician::Technician(int stopAt) : m_stopAt(stopAt)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
    m_timer.start();
}

// The flag is dropped before the click, because the click may open another modal window and not
// return until that is closed; the ticks must be able to answer it meanwhile.
void Technician::press(QAbstractButton* button)
{
    m_pressing = true;
    QTimer::singleShot(0, button, [this, button = QPointer<QAbstractButton>(button)] {
        m_pressing = false;
        if (button) button->click();
    });
}

void Technician::look()
{
    QWidget* window = QApplication::activeModalWidget();
    if (m_pressing || !window || !window->isVisible()) return;
    const QString name = window->objectName();
    if (name == u"FPretestPrompt") {
        if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("cmdOK")); usable(ok)) press(ok);
    } else if (name == u"FYesNoPrompt") {
        if (auto* no = window->findChild<QAbstractButton*>(QStringLiteral("cmdDecline")); usable(no)) press(no);
    } else if (name == u"FInspection") {
        // Every item of the checklist passed, then OK.
        for (int item = 1;; ++item) {
            auto* passed = window->findChild<QAbstractButton*>(QStringLiteral("optPassed%1").arg(item));
            if (!passed) break;
            if (!passed->isChecked()) passed->click();
        }
        if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("cmdOK")); usable(ok)) press(ok);
    } else if (name == u"FTestGuide") {
        guide(window);
    } else if (name == u"FRunSummary" && onSummary) {
        // The callback is taken out before it is called, so it runs once even if the summary is
        // still open at a later tick.
        const auto summary = std::exchange(onSummary, {});
        summary(window);
    }
}

void Technician::guide(QWidget* window)
{
    // The QPointer turns null when a guide is destroyed, so a new guide at the same address still
    // counts as new.
    if (window != m_guide) {
        m_guide = window;
        contexts.append(textOf(window, "lblRunContext"));
        m_stopPressed = false;
        m_stopSeen = false;
    }
    auto* run = window->findChild<QAbstractButton*>(QStringLiteral("cmd202"));
    auto* stop = window->findChild<QAbstractButton*>(QStringLiteral("cmd201"));
    auto* next = window->findChild<QAbstractButton*>(QStringLiteral("cmd103"));
    // The guide was added to contexts above, so counting starts at 1 and the default stopAt of 0
    // never matches. With stopAt 2, the second guide is run, stopped, reported with index 0 and
    // run again; after that m_stopSeen lets its result be accepted like the others.
    const bool stopping = guides() == m_stopAt && !m_stopSeen;
    if (stopping && m_stopPressed && usable(run)) {
        stoppedWord = textOf(window, "lblStatusWord");
        m_stopSeen = true;
        if (onResult) onResult(window, 0);
        press(run);
        return;
    }
    if (stopping && !m_stopPressed && usable(stop)) {
        m_stopPressed = true;
        press(stop);
        return;
    }
    if (!usable(run)) return;
    // The same button starts a test and accepts its result; a visible status word tells the two
    // apart.
    const bool accepting = !textOf(window, "lblStatusWord").isEmpty() && !stopping;
    if (accepting) {
        acceptCaptions.append(run->text());
        nextCaptions.append(next ? next->text() : QString());
        if (onResult) onResult(window, guides());
    }
    press(run);
}
