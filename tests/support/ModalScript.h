// A person at the keyboard, scripted, acting on modal windows by their object names once they are
// active. Two kinds of act: steps, taken in order and each once, that wait until the active modal
// window has the given name (and the step's condition holds); and standing acts, taken on every
// window of a name that is shown modally (a prompt that may come any number of times). A single
// act is a script of one step. The steps run from a timer, also inside the waits of a run, so that
// a step can click stop while the test waits for the tester; the timer runs only while steps are
// left, and the shows are seen through the application's events, so waiting costs nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>

class QWidget;

class ModalScript : public QObject {
public:
    using Condition = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript() override;

    // Adds a step; steps are taken in order.
    ModalScript& then(const QString& window, Action action, Condition condition = {});
    // Acts on every window of that name shown modally from now on, once it is active, as a person
    // answers each prompt that comes up.
    ModalScript& whenever(const QString& window, Action action);

    // Steps not yet taken.
    std::size_t pending() const { return m_steps.size(); }
    // The names of the windows shown modally, one entry a show, in order.
    const QStringList& seen() const { return m_seen; }
    // How many windows of that name were shown modally.
    qsizetype shownCount(const QString& window) const { return m_seen.count(window); }

    // Forgets the steps, the standing acts and what was seen.
    void reset();

    // Clicks the button of that object name inside window, as a person would.
    static void click(QWidget* window, const QString& buttonName);
    // The text of the window's child label or button of that object name ("" when there is none).
    static QString textOf(QWidget* window, const QString& child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step {
        QString window;
        Action action;
        Condition condition;
    };
    // How long an act waits for its window to become active: tries 1 ms apart for a standing act,
    // ticks of the timer for a step; half a second either way.
    static constexpr int kActivationTries = 500;
    static constexpr int kActivationTicks = 100;

    void tick();
    void actWhenActive(QPointer<QWidget> window, Action action, int triesLeft);

    std::deque<Step> m_steps;
    std::map<QString, Action> m_standing;
    QStringList m_seen;
    int m_inactiveTicks = 0;
    QTimer m_timer;
};
