/*
 * Answers modal dialogs from a 5 ms timer, which goes on firing inside a dialog's own event loop
 * while the test waits there. Each tick notes the visible modal window's name, then runs the front
 * step if its window and condition match. Steps run in the order then() queued them, so an
 * unmatched step holds back those behind it.
 */
#include "ModalScript.h"

#include <QAbstractButton>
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

void ModalScript::tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (!m_seen.contains(modal->objectName())) m_seen.append(modal->objectName());
    if (m_steps.empty()) return;
    Step& next = m_steps.front();
    if (modal->objectName() != next.window || (next.condition && !next.condition(modal))) return;
    // The step leaves the queue before its action runs, because a click may open another dialog
    // whose event loop calls tick() again.
    const Step step = std::move(next);
    m_steps.pop_front();
    step.action(modal);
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
