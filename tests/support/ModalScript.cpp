#include "ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

ModalScript::ModalScript()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    qApp->installEventFilter(this);
}

ModalScript::~ModalScript()
{
    qApp->removeEventFilter(this);
    m_timer.stop();
}

ModalScript& ModalScript::then(const QString& window, Action action, Condition condition)
{
    m_steps.push_back({window, std::move(action), std::move(condition)});
    m_timer.start();
    return *this;
}

ModalScript& ModalScript::whenever(const QString& window, Action action)
{
    m_standing[window] = std::move(action);
    return *this;
}

void ModalScript::reset()
{
    m_steps.clear();
    m_standing.clear();
    m_seen.clear();
    m_inactiveTicks = 0;
    m_timer.stop();
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal()) {
            m_seen.append(window->objectName());
            const auto standing = m_standing.find(window->objectName());
            if (standing != m_standing.end())
                actWhenActive(QPointer<QWidget>(window), standing->second, kActivationTries);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalScript::actWhenActive(QPointer<QWidget> window, Action action, int triesLeft)
{
    // A person acts on a window once it is active; the window system activates it after the
    // show, so the act waits for the activation (a few milliseconds at most).
    QTimer::singleShot(triesLeft == kActivationTries ? 0 : 1, this, [this, window, action, triesLeft] {
        if (!window || QApplication::activeModalWidget() != window) return;
        if (!window->isActiveWindow() && triesLeft > 0) {
            actWhenActive(window, action, triesLeft - 1);
            return;
        }
        action(window);
    });
}

void ModalScript::tick()
{
    if (m_steps.empty()) {
        m_timer.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    Step& next = m_steps.front();
    if (modal->objectName() != next.window || (next.condition && !next.condition(modal))) return;
    // As a person, the step waits until the window is active (bounded, for a window system that
    // activates nothing by itself).
    if (!modal->isActiveWindow() && m_inactiveTicks < kActivationTicks) {
        ++m_inactiveTicks;
        return;
    }
    m_inactiveTicks = 0;
    Step step = std::move(next);
    m_steps.pop_front();
    // The action may wait in the event loop (a run, a prompt): out of this timer's slot, so that
    // the timer, which the event loop never re-enters, keeps ticking for the steps after it.
    QPointer<QWidget> window(modal);
    QTimer::singleShot(0, modal, [action = std::move(step.action), window] {
        if (window) action(window);
    });
}

void ModalScript::click(QWidget* window, const QString& buttonName)
{
    auto* button = window->findChild<QAbstractButton*>(buttonName);
    if (!button) {
        qWarning("no button %s in %s", qPrintable(buttonName), qPrintable(window->objectName()));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

QString ModalScript::textOf(QWidget* window, const QString& child)
{
    if (auto* label = window->findChild<QLabel*>(child)) return label->text();
    if (auto* button = window->findChild<QAbstractButton*>(child)) return button->text();
    return {};
}
