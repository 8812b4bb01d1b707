#include "ModalScript.h"

#include <QAbstractButton>
#include <QPointer>
#include <QApplication>
#include <QTest>
#include <QWidget>

ModalScript::ModalScript()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer.start();
}

ModalScript::~ModalScript() { m_timer.stop(); }

ModalScript& ModalScript::then(const QString& window, Action action, Condition condition)
{
    m_steps.push_back({window, std::move(action), std::move(condition)});
    return *this;
}

void ModalScript::reset()
{
    m_steps.clear();
    m_seen.clear();
    m_shown.clear();
    m_last = nullptr;
}

void ModalScript::tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (!m_seen.contains(modal->objectName())) m_seen.append(modal->objectName());
    if (modal != m_last) {
        m_last = modal;
        ++m_shown[modal->objectName()];
    }
    if (m_steps.empty()) return;
    Step& next = m_steps.front();
    if (modal->objectName() != next.window || (next.condition && !next.condition(modal))) return;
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
