/*
 * Filters the events of the application object and, when a window with a registered name is shown,
 * hands it to a chain of single-shot timers. The chain waits until the window is the active modal
 * one, notes its name and runs the action. The application object must exist before a watcher is
 * made.
 */
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

ModalWatcher::ModalWatcher()
{
    qApp->installEventFilter(this);
}

ModalWatcher::~ModalWatcher()
{
    qApp->removeEventFilter(this);
}

void ModalWatcher::onShown(const QString& objectName, Action action)
{
    // A second action for the same name replaces the first.
    m_actions[objectName] = std::move(action);
}

bool ModalWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const auto found = m_actions.find(window->objectName());
        if (window->isWindow() && found != m_actions.end()) {
            actWhenActive(QPointer<QWidget>(window), found->second, kActivationTries);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalWatcher::actWhenActive(QPointer<QWidget> window, Action action, int triesLeft)
{
    // A person acts on a window once it is active; the window system activates it after the
    // show, so the action waits for the activation (a few milliseconds at most).
    QTimer::singleShot(triesLeft == kActivationTries ? 0 : 1, this, [this, window, action, triesLeft] {
        // The window may have closed, or another modal one may cover it; the action is then
        // dropped and the name is not noted. After 500 retries it runs even on an inactive window.
        if (!window || QApplication::activeModalWidget() != window) return;
        if (!window->isActiveWindow() && triesLeft > 0) {
            actWhenActive(window, action, triesLeft - 1);
            return;
        }
        m_seen.append(window->objectName());
        action(window);
    });
}

QString ModalWatcher::textOf(QWidget* window, const QString& child)
{
    if (auto* label = window->findChild<QLabel*>(child)) return label->text();
    if (auto* button = window->findChild<QAbstractButton*>(child)) return button->text();
    return {};
}

void ModalWatcher::click(QWidget* window, const QString& child)
{
    if (auto* button = window->findChild<QAbstractButton*>(child)) QTest::mouseClick(button, Qt::LeftButton);
}
