// Acts on modal windows as a person would: when a window with a watched object name is shown, the
// action given for that name runs from a zero-length timer, once the window's modal display has
// begun (the operator's way). It watches show events of the whole application, so waiting for a
// window costs nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

class ModalWatcher : public QObject {
public:
    using Action = std::function<void(QWidget* window)>;

    ModalWatcher();
    ~ModalWatcher() override;

    // Runs action on every window named objectName that is shown from now on.
    void onShown(const QString& objectName, Action action);
    // The names of the windows acted on, in order.
    const QStringList& seen() const noexcept { return m_seen; }

    // The text of the window's child label or button named child ("" when there is none).
    static QString textOf(QWidget* window, const QString& child);
    // Clicks the window's button named child.
    static void click(QWidget* window, const QString& child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kActivationTries = 500;
    void actWhenActive(QPointer<QWidget> window, Action action, int triesLeft);

    std::map<QString, Action> m_actions;
    QStringList m_seen;
};
