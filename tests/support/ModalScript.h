// A person at the keyboard, scripted: each step waits until the active modal window has the given
// object name (and the step's condition holds), then acts on it. The steps run from a timer, also
// inside the waits of a run, so that a step can click stop while the test waits for the tester.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

class ModalScript {
public:
    using Condition = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript();

    // Adds a step; steps are taken in order.
    ModalScript& then(const QString& window, Action action, Condition condition = {});
    // Steps not yet taken, and the names of every modal window seen, in order of first sight.
    std::size_t pending() const { return m_steps.size(); }
    const QStringList& seen() const { return m_seen; }
    // How many windows of that name were shown modally.
    int shownCount(const QString& window) const { return m_shown.value(window); }

    // Forgets the steps and what was seen.
    void reset();

    // Clicks the button of that object name inside window, as a person would.
    static void click(QWidget* window, const QString& buttonName);

private:
    struct Step {
        QString window;
        Action action;
        Condition condition;
    };
    void tick();

    std::deque<Step> m_steps;
    QStringList m_seen;
    QHash<QString, int> m_shown;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
